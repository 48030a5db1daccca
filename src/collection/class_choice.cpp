// The choice of the rating classes that are played: the class switches and
// the check marks of the Play menu's and the tray menu's class items.
#include "app/program.h"
#include "collection/collection_store.h"
#include "toolkit/runtime.h"

namespace tarvolin {

namespace {

// The same class's item in the Play menu and in the tray menu, so that both can be checked
// together.
struct ClassItems {
    MenuItem& main;
    MenuItem& tray;
};

// The menu items of a class switch (0 unclassified .. 5 S).
ClassItems itemsOf(Form1& f, int index) {
    // Index 0 and any value outside 1..5 fall to the unclassified items.
    switch (index) {
        case 5: return {f.MnuMorePlayS, f.TrayFavorPlayS};
        case 4: return {f.MnuMorePlayA, f.TrayFavorPlayA};
        case 3: return {f.MnuMorePlayB, f.TrayFavorPlayB};
        case 2: return {f.MnuMorePlayC, f.TrayFavorPlayC};
        case 1: return {f.MnuMorePlayX, f.TrayFavorPlayX};
        default: return {f.MnuMorePlayUnClass, f.TrayFavorPlayUnClass};
    }
}

// Appended to both favor captions while a class switch is on; withoutMark and the Left(caption, p
// - 2) cuts remove it again.
const char* const kRestrictedMark = " ! ";

// The submenu caption without its restriction mark.
std::string withoutMark(const std::string& caption) {
    const long long p = InStr(caption, "!");
    // InStr is 1-based and 0 when absent, so p - 2 also drops the space before the mark: in "Favor
    // ! " the '!' is at 7, and Left 5 gives "Favor".
    return p > 0 ? Left(caption, p - 2) : caption;
}

}  // namespace

void CollectionStore::MnuFavor_Play(int cls) {
    Form1& f = app_.Form1;
    // cls -1 is unclassified, 0 is All, and 1..5 are X to S; any other value changes nothing.
    if (cls < -1 || cls > 5) return;

    std::string caption = f.MnuSystemTrayFavor.Caption();
    const long long p = InStr(caption, "!");

    if (cls != 0) {
        // -1 maps to index 0, the unclassified slot; each switch flips between 0 and -1.
        const auto index = static_cast<std::size_t>(cls == -1 ? 0 : cls);
        d.PlayClassOn[index] = d.PlayClassOn[index] != 0 ? 0 : -1;
        // The items follow the switch, so that the two menus never drift
        // apart from it.
        ClassItems items = itemsOf(f, static_cast<int>(index));
        items.main.setChecked(d.PlayClassOn[index] != 0);
        items.tray.setChecked(d.PlayClassOn[index] != 0);
        // Choosing a single class always unchecks All in both menus.
        f.TrayFavorPlayAll.setChecked(false);
        f.MnuMorePlayAll.setChecked(false);
    } else {
        // All clears every switch and toggles its own check; the class items are unchecked
        // whichever way it goes.
        d.PlayClassOn.fill(0);
        const bool all = !f.MnuMorePlayAll.Checked();
        f.MnuMorePlayAll.setChecked(all);
        f.TrayFavorPlayAll.setChecked(all);
        for (int index = 0; index < kClassCount; ++index) {
            ClassItems items = itemsOf(f, index);
            items.main.setChecked(false);
            items.tray.setChecked(false);
        }
        if (p > 0) caption = Left(caption, p - 2);
    }
    // The mark is added only when absent, so repeated clicks never stack it; it stays even when
    // this click turned the last switch off, which the block below handles.
    if (cls != 0 && p == 0) caption += kRestrictedMark;

    f.MnuSystemTrayFavor.setCaption(caption);
    f.MnuMoreFavor.setCaption(caption);

    bool anyOn = false;
    for (std::int16_t on : d.PlayClassOn) anyOn = anyOn || on != 0;
    // With no switch on and All unchecked, the All handler is re-entered; it checks All and strips
    // the mark, so it does not recurse again. Clicking All while checked therefore ends with All
    // checked.
    if (!f.MnuMorePlayAll.Checked()) {
        if (!anyOn) {
            MnuMorePlayAll_Click();
            d.PlayClassActive = false;
        } else {
            d.PlayClassActive = true;
        }
    }

    // Totals and labels are recomputed after every change, including after the nested All call.
    Calc_Favor_Totals();
    Etiketes_Synol_Songs();
}

// Rebuilds every check mark and the caption from PlayClassOn alone and changes no switch; All is
// checked exactly when no switch is on.
void CollectionStore::syncClassChoiceMenus() {
    Form1& f = app_.Form1;
    bool anyOn = false;
    for (int index = 0; index < kClassCount; ++index) {
        const bool on = d.PlayClassOn[static_cast<std::size_t>(index)] != 0;
        anyOn = anyOn || on;
        ClassItems items = itemsOf(f, index);
        items.main.setChecked(on);
        items.tray.setChecked(on);
    }
    f.MnuMorePlayAll.setChecked(!anyOn);
    f.TrayFavorPlayAll.setChecked(!anyOn);

    // The mark is stripped first, so it is never doubled.
    std::string caption = withoutMark(f.MnuSystemTrayFavor.Caption());
    if (anyOn) caption += kRestrictedMark;
    f.MnuSystemTrayFavor.setCaption(caption);
    f.MnuMoreFavor.setCaption(caption);
    d.PlayClassActive = anyOn;
    // The totals of the chosen classes follow the choice, as after a change
    // made from the menus.
    Calc_Favor_Totals();
    Etiketes_Synol_Songs();
}

// Each Play-menu and tray item goes through MnuFavor_Play, so the two menus behave alike.
void CollectionStore::MnuMorePlayS_Click() { MnuFavor_Play(5); }
void CollectionStore::MnuMorePlayA_Click() { MnuFavor_Play(4); }
void CollectionStore::MnuMorePlayB_Click() { MnuFavor_Play(3); }
void CollectionStore::MnuMorePlayC_Click() { MnuFavor_Play(2); }
void CollectionStore::MnuMorePlayX_Click() { MnuFavor_Play(1); }
void CollectionStore::MnuMorePlayUnClass_Click() { MnuFavor_Play(-1); }
void CollectionStore::MnuMorePlayAll_Click() { MnuFavor_Play(0); }
void CollectionStore::TrayFavorPlayS_Click() { MnuFavor_Play(5); }
void CollectionStore::TrayFavorPlayA_Click() { MnuFavor_Play(4); }
void CollectionStore::TrayFavorPlayB_Click() { MnuFavor_Play(3); }
void CollectionStore::TrayFavorPlayC_Click() { MnuFavor_Play(2); }
void CollectionStore::TrayFavorPlayX_Click() { MnuFavor_Play(1); }
void CollectionStore::TrayFavorPlayUnClass_Click() { MnuFavor_Play(-1); }
void CollectionStore::TrayFavorPlayAll_Click() { MnuFavor_Play(0); }

// Each handler captures this, so the store must outlive the form's menu items.
void CollectionStore::wireEvents() {
    Form1& f = app_.Form1;
    f.MnuMorePlayS.Click = [this] { MnuMorePlayS_Click(); };
    f.MnuMorePlayA.Click = [this] { MnuMorePlayA_Click(); };
    f.MnuMorePlayB.Click = [this] { MnuMorePlayB_Click(); };
    f.MnuMorePlayC.Click = [this] { MnuMorePlayC_Click(); };
    f.MnuMorePlayX.Click = [this] { MnuMorePlayX_Click(); };
    f.MnuMorePlayUnClass.Click = [this] { MnuMorePlayUnClass_Click(); };
    f.MnuMorePlayAll.Click = [this] { MnuMorePlayAll_Click(); };
    f.TrayFavorPlayS.Click = [this] { TrayFavorPlayS_Click(); };
    f.TrayFavorPlayA.Click = [this] { TrayFavorPlayA_Click(); };
    f.TrayFavorPlayB.Click = [this] { TrayFavorPlayB_Click(); };
    f.TrayFavorPlayC.Click = [this] { TrayFavorPlayC_Click(); };
    f.TrayFavorPlayX.Click = [this] { TrayFavorPlayX_Click(); };
    f.TrayFavorPlayUnClass.Click = [this] { TrayFavorPlayUnClass_Click(); };
    f.TrayFavorPlayAll.Click = [this] { TrayFavorPlayAll_Click(); };
    // The desktop's late answer to a page or folder it was asked to open.
    app_.desktop().openFailed.disconnect();
    app_.desktop().openFailed = [this](const std::string& target, const std::string& reason) {
        tellCannotOpen(target, reason);
    };
}

}  // namespace tarvolin
