/*
 * Writes and reads sequential text files. The writer sends text straight to an open descriptor and
 * keeps no buffer of its own, so each Print has reached the system when it returns. The reader
 * loads the whole file at Open and then moves one position through the text, which LineInput and
 * the Input calls share, so the two kinds of call can be mixed. Both keep their last failure in
 * errorNumber_ and errorText_.
 */
#include "toolkit/text_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/durable_file.h"
#include "toolkit/runtime.h"

namespace tarvolin {

namespace {
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int BadFileNameOrNumber = 52;
constexpr int InputPastEndOfFile = 62;
}  // namespace

std::string PrintNumberText(std::int64_t value) { return Str(value) + " "; }

// ---------------------------------------------------------------------------
// TextFileWriter

TextFileWriter::~TextFileWriter() { Close(); }

bool TextFileWriter::fail(int number, const std::string& text) {
    errorNumber_ = number;
    errorText_ = text;
    return false;
}

bool TextFileWriter::failErrno() {
    const int e = errno;
    return fail(e, std::strerror(e));
}

bool TextFileWriter::Open(const std::string& path, Mode mode) {
    Close();
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    // O_APPEND makes every write land at the current end of the file, even if the file has grown
    // since it was opened.
    flags |= mode == Mode::Output ? O_TRUNC : O_APPEND;
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failErrno();
    fd_ = fd;
    return true;
}

bool TextFileWriter::Close() {
    if (fd_ < 0) return true;
    // The descriptor is given up before close is called, so the writer counts as closed even when
    // close fails, and an EINTR from close is taken as success.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) return failErrno();
    return true;
}

bool TextFileWriter::Print(std::string_view text) {
    if (fd_ < 0) return fail(BadFileNameOrNumber, "Bad file name or number");
    const char* p = text.data();
    std::size_t left = text.size();
    // write may take fewer bytes than asked, so the loop goes on from where it stopped, and an
    // EINTR retries the same call.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failErrno();
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TextFileWriter::PrintLine(std::string_view text) {
    // One write, so that a failure never leaves a line without its end.
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line += "\r\n";
    return Print(line);
}

// ---------------------------------------------------------------------------
// TextFileReader

bool TextFileReader::fail(int number, const std::string& text) {
    errorNumber_ = number;
    errorText_ = text;
    return false;
}

bool TextFileReader::Open(const std::string& path, std::uint64_t mostBytes) {
    // Closing first means a failed Open leaves the reader closed with no text.
    Close();
    std::string text;
    if (!durable::readWhole(path, mostBytes, text)) {
        const int e = errno;
        return fail(e, durable::refusalText(e));
    }
    text_ = std::move(text);
    pos_ = 0;
    open_ = true;
    return true;
}

void TextFileReader::Close() {
    open_ = false;
    text_.clear();
    pos_ = 0;
}

void TextFileReader::skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
}

bool TextFileReader::atLineEnd() const {
    return pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n');
}

// This takes one line end: a CR with an optional LF after it, or a lone LF. An LF followed by a CR
// therefore counts as two line ends.
void TextFileReader::consumeLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (pos_ < text_.size() && text_[pos_] == '\n') {
        ++pos_;
    }
}

bool TextFileReader::LineInput(std::string& line) {
    line.clear();
    if (!open_) return fail(BadFileNameOrNumber, "Bad file name or number");
    // A last line that ends in CR LF has already been consumed, so no empty line is made up after
    // it. An empty line between two line ends gives "". Example: "a\r\n\r\nb" gives "a", "", "b",
    // and then error 62.
    if (pos_ >= text_.size()) return fail(InputPastEndOfFile, "Input past end of file");
    std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) end = text_.size();
    line.assign(text_, pos_, end - pos_);
    pos_ = end;
    consumeLineEnd();
    return true;
}

bool TextFileReader::InputString(std::string& field) {
    field.clear();
    if (!open_) return fail(BadFileNameOrNumber, "Bad file name or number");
    skipBlanks();
    if (pos_ >= text_.size()) return fail(InputPastEndOfFile, "Input past end of file");
    if (text_[pos_] == '"') {
        // The search for the closing quote crosses commas and line ends, so a quoted field may
        // hold both. With no closing quote, the field runs to the end of the text.
        std::size_t close = text_.find('"', pos_ + 1);
        if (close == std::string::npos) close = text_.size();
        field.assign(text_, pos_ + 1, close - pos_ - 1);
        pos_ = close < text_.size() ? close + 1 : close;
        // Whatever stands between the closing quote and the delimiter is dropped.
        while (pos_ < text_.size() && text_[pos_] != ',' && !atLineEnd()) ++pos_;
    } else {
        // An unquoted field keeps any blanks that stand before its comma, so "ab  ," gives "ab  ".
        std::size_t end = text_.find_first_of(",\r\n", pos_);
        if (end == std::string::npos) end = text_.size();
        field.assign(text_, pos_, end - pos_);
        pos_ = end;
    }
    if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
    } else {
        consumeLineEnd();
    }
    return true;
}

bool TextFileReader::InputNumber(double& value) {
    value = 0;
    if (!open_) return fail(BadFileNameOrNumber, "Bad file name or number");
    skipBlanks();
    if (pos_ >= text_.size()) return fail(InputPastEndOfFile, "Input past end of file");
    std::size_t end = text_.find_first_of(" \t,\r\n", pos_);
    if (end == std::string::npos) end = text_.size();
    const std::string token = text_.substr(pos_, end - pos_);
    // The position moves past the token before the token is checked, so a field that fails with
    // error 13 is still consumed. Example: "12 ,5" gives 12, the blank and the comma are skipped,
    // and the next call reads 5.
    pos_ = end;
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
    } else {
        consumeLineEnd();
    }
    if (token.empty()) return true;
    if (!IsNumeric(token)) return fail(TypeMismatch, "Type mismatch");
    value = Val(token);
    return true;
}

bool TextFileReader::InputLong(std::int32_t& value) {
    value = 0;
    double v;
    if (!InputNumber(v)) return false;
    const auto r = tryCLng(v);
    // tryCLng gives no value when v lies outside the Long range, and value then stays 0.
    if (!r) return fail(Overflow, "Overflow");
    value = *r;
    return true;
}

}  // namespace tarvolin
