/*
 * UnattendedDialogs passes every dialog to the front end's dialogs until a tell function is set.
 * From then on, a message box hands its prompt to that function and returns the answer that
 * closing the box would give, while input, file and folder dialogs return empty or false without
 * being shown. shutDownUnattended gives the dialogs their program and calls beginUnattended, which
 * installs tellUnattended as the tell function. Only after that does it ask Form1 to unload, so
 * every box the unload raises already takes the unattended path. tellUnattended writes each text
 * to the log box, the report file and standard error.
 */
#include "app/unattended_shutdown.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/program.h"
#include "collection/store_files.h"
#include "toolkit/durable_file.h"

namespace tarvolin {

void UnattendedDialogs::setUnattended(std::function<void(const std::string& text)> tell) {
    tell_ = std::move(tell);
    // Its answer would wait on nobody.
    shown_.closeOpen();
}

int UnattendedDialogs::MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    // Without a tell function the call is passed on unchanged. With one, the prompt is reported
    // and mb::closedAnswer picks the answer for these buttons, so nothing waits.
    if (!tell_) return shown_.MsgBox(prompt, buttons, title);
    tell_(prompt);
    return mb::closedAnswer(buttons);
}

std::string UnattendedDialogs::InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) {
    if (!tell_) return shown_.InputBox(prompt, title, defaultText);
    return "";
}

// The && short-circuits: once unattended, shown_ is never asked and the dialog reads as cancelled
// (false).
bool UnattendedDialogs::ShowOpen(FileDialogRequest& req) { return !tell_ && shown_.ShowOpen(req); }

bool UnattendedDialogs::ShowSave(FileDialogRequest& req) { return !tell_ && shown_.ShowSave(req); }

std::string UnattendedDialogs::PickFolder(const std::string& title, const std::string& startFolder) {
    if (!tell_) return shown_.PickFolder(title, startFolder);
    return "";
}

void UnattendedDialogs::beginUnattended() {
    // Does nothing when a tell function is already set, so one set earlier is kept, or when
    // setProgram was never called.
    if (tell_ || program_ == nullptr) return;
    Program* program = program_;
    // The lambda holds a raw pointer, so the Program must outlive every message box shown after
    // this.
    setUnattended([program](const std::string& text) { tellUnattended(*program, text); });
}

void tellUnattended(Program& program, const std::string& text) {
    const std::string message = "-> " + text;
    program.collection.logLine(message);

    const std::string report = program.collection.reportFilePath();
    std::error_code ignored;
    // A missing report folder is made first; its errors go into ignored, so a failure here does
    // not stop the shutdown.
    std::filesystem::create_directories(std::filesystem::path(report).parent_path(), ignored);
    durable::appendWhole(report, LogLineText(program.loop().now(), message), storefiles::kReportFileMost);

    // One line per line of the text, without the CR of its line breaks.
    std::string plain;
    plain.reserve(text.size());
    for (char c : text) {
        if (c != '\r') plain += c;
    }
    std::cerr << "tarvolin: " << plain << std::endl;
}

void shutDownUnattended(Program& program, UnattendedDialogs& dialogs, int unloadMode) {
    // The order is needed: beginUnattended returns early without a program, and requestUnload must
    // come last so its boxes are already unattended.
    dialogs.setProgram(&program);
    dialogs.beginUnattended();
    program.Form1.requestUnload(unloadMode);
}

}  // namespace tarvolin
