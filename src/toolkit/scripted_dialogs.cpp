/*
 * Answers dialog calls for tests from per-kind queues and records each call, with its answer, in
 * the transcript. Every dialog first goes through show, which counts how deeply dialogs are nested
 * and runs onShow. When closeOpen ran during that time, the dialog takes its closed answer and
 * leaves its queue untouched. Otherwise the front of its queue answers it, or the default answer
 * does when the queue is empty.
 */
#include "toolkit/scripted_dialogs.h"

#include <algorithm>

namespace tarvolin {

int ScriptedDialogs::firstButton(int buttons) {
    // Only the low three bits of buttons are compared with the button-set codes, so other bits do
    // not change the answer, and an unmatched set answers OK.
    switch (buttons & 7) {
        case mb::AbortRetryIgnore: return mb::Abort;
        case mb::YesNoCancel:
        case mb::YesNo: return mb::Yes;
        case mb::RetryCancel: return mb::Retry;
        default: return mb::OK;
    }
}

bool ScriptedDialogs::show(const DialogCall& call) {
    const int depth = ++openDepth_;
    if (onShow) onShow(call);
    --openDepth_;
    // A dialog counts as closed when closeOpen ran while it, or a dialog nested in it, was open.
    // Example: an outer dialog at depth 1 opens a nested one at depth 2, whose onShow calls
    // closeOpen, so closedDepth_ becomes 2. The nested one returns closed (2 <= 2) and
    // closedDepth_ falls to 1. The outer one then returns closed (1 <= 1) and closedDepth_ falls
    // to 0, so later dialogs are not closed.
    const bool closed = depth <= closedDepth_;
    closedDepth_ = std::min(closedDepth_, openDepth_);
    return closed;
}

std::vector<DialogCall> ScriptedDialogs::calls(const std::string& kind) const {
    std::vector<DialogCall> out;
    for (const auto& c : transcript_) {
        if (c.kind == kind) out.push_back(c);
    }
    return out;
}

int ScriptedDialogs::MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    DialogCall call;
    call.kind = "MsgBox";
    call.prompt = prompt;
    call.title = title;
    call.buttons = buttons;
    if (show(call)) {
        call.answer = mb::closedAnswer(buttons);
    } else if (!msgBox_.empty()) {
        call.answer = msgBox_.front();
        msgBox_.pop_front();
    } else {
        call.answer = firstButton(buttons);
    }
    transcript_.push_back(call);
    return call.answer;
}

std::string ScriptedDialogs::InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
    DialogCall call;
    call.kind = "InputBox";
    call.prompt = prompt;
    call.title = title;
    // The default text is kept in request.FileName, since a call has no other slot for it.
    call.request.FileName = defaultText;
    const bool closed = show(call);
    std::optional<std::string> a;
    if (!closed && !input_.empty()) {
        a = std::move(input_.front());
        input_.pop_front();
    }
    call.answer = a ? 1 : 0;
    call.text = a ? *a : std::string();
    transcript_.push_back(call);
    return call.text;
}

bool ScriptedDialogs::fileDialog(const char* kind, std::deque<std::optional<std::string>>& queue,
                                 FileDialogRequest& req) {
    DialogCall call;
    call.kind = kind;
    call.prompt = req.DialogTitle;
    call.title = req.Filter;
    call.buttons = req.Flags;
    call.request = req;
    const bool closed = show(call);
    std::optional<std::string> a;
    if (!closed && !queue.empty()) {
        a = std::move(queue.front());
        queue.pop_front();
    }
    call.answer = a ? 1 : 0;
    call.text = a ? *a : std::string();
    transcript_.push_back(call);
    if (!a) return false;
    // The caller's FileName changes only when a path is chosen, while call.request keeps the
    // request as it was passed in.
    req.FileName = *a;
    return true;
}

bool ScriptedDialogs::ShowOpen(FileDialogRequest& req) { return fileDialog("ShowOpen", open_, req); }
bool ScriptedDialogs::ShowSave(FileDialogRequest& req) { return fileDialog("ShowSave", save_, req); }

std::string ScriptedDialogs::PickFolder(const std::string& title, const std::string& startFolder) {
    DialogCall call;
    call.kind = "PickFolder";
    call.prompt = title;
    call.request.InitDir = startFolder;
    const bool closed = show(call);
    std::optional<std::string> a;
    if (!closed && !folder_.empty()) {
        a = std::move(folder_.front());
        folder_.pop_front();
    }
    call.answer = a ? 1 : 0;
    call.text = a ? *a : std::string();
    transcript_.push_back(call);
    return call.text;
}

void ScriptedDialogs::setMousePointer(int pointer) {
    pointer_ = pointer;
    pointers_.push_back(pointer);
}

}  // namespace tarvolin
