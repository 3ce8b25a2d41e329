// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/touchstone_reader.hpp"

#include "numbers/number_reading.hpp"
#include "numbers/number_writing.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <new>
#include <numbers>
#include <stdexcept>
#include <system_error>

// Rules named in comments are those of the Touchstone Version 2.0 document (IBIS Open Forum,
// 2009), "General syntax rules" and the keyword sections.
namespace formats {
namespace {

using Kind = TouchstoneErrorKind;
// No fault, or the first one; the reader stops at the first.
using Fault = std::optional<TouchstoneError>;

constexpr std::size_t kSubjectBytes = 40;

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text.substr(0, kSubjectBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    if (text.size() > kSubjectBytes) {
        out += "...";
    }
    return out;
}

TouchstoneError fault(Kind kind, std::size_t line, std::string_view subject = {}) {
    return TouchstoneError{kind, line, printable(subject)};
}

TouchstoneError countFault(Kind kind, std::size_t line, std::uintmax_t found,
                           std::uintmax_t expected) {
    TouchstoneError error{kind, line};
    error.found = found;
    error.expected = expected;
    return error;
}

TouchstoneError valueFault(Kind kind, std::size_t line, double value, double previous = 0) {
    TouchstoneError error{kind, line};
    error.value = value;
    error.previous = previous;
    return error;
}

// --- Text ---

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The next blank-separated word of `text`, removed from it; empty at the end.
std::string_view nextWord(std::string_view& text) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < text.size() && !isBlank(text[end])) {
        ++end;
    }
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Touchstone files are case-insensitive (General syntax rule 1). Keywords also ignore how many
// blanks stand between their words.
std::string lowerWords(std::string_view text) {
    std::string out;
    for (std::string_view word = nextWord(text); !word.empty(); word = nextWord(text)) {
        if (!out.empty()) {
            out += ' ';
        }
        std::transform(word.begin(), word.end(), std::back_inserter(out), lower);
    }
    return out;
}

// The line without its comment ("!" to the end), or nullopt when it holds a control character
// other than the blanks: a binary file, not text.
std::optional<std::string_view> contentOf(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == '!') {
            // The comment must be text too; bytes from 0x80 are let through (a "Ω" in UTF-8).
            const bool textComment =
                std::none_of(line.begin() + static_cast<std::ptrdiff_t>(i), line.end(), [](char c) {
                    const auto b = static_cast<unsigned char>(c);
                    return (b < 0x20 && !isBlank(c)) || b == 0x7f;
                });
            return textComment ? std::optional(line.substr(0, i)) : std::nullopt;
        }
        if ((byte < 0x20 && !isBlank(line[i])) || byte == 0x7f) {
            return std::nullopt;
        }
    }
    return line;
}

std::optional<std::uintmax_t> readCount(std::string_view text) {
    std::uintmax_t value = 0;
    const char* const last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (text.empty() || error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    return i;
}

// Whether the text is written as a decimal number ("-1.5e3"), whatever its size.
bool hasDecimalShape(std::string_view text) {
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const std::size_t integerEnd = skipDigits(text, i);
    std::size_t end = integerEnd;
    if (end < text.size() && text[end] == '.') {
        end = skipDigits(text, end + 1);
    }
    if (end - i == 0 || (end - i == 1 && integerEnd == i)) {
        return false; // no digit at all
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        end = skipDigits(text, exponent);
        if (end == exponent) {
            return false;
        }
    }
    return end == text.size();
}

// A word that failed readDouble: NaN and infinity spelt out, or a number whose exponent puts it
// beyond a double, are not finite; anything else is no number at all.
Kind unreadableKind(std::string_view word) {
    std::string text = lowerWords(word);
    std::string_view unsigned_ = text;
    if (!unsigned_.empty() && (unsigned_.front() == '+' || unsigned_.front() == '-')) {
        unsigned_.remove_prefix(1);
    }
    const bool nonFinite = unsigned_.starts_with("nan") || unsigned_.starts_with("inf");
    return nonFinite || hasDecimalShape(word) ? Kind::NotFinite : Kind::NotANumber;
}

// A word that is meant as a number, good or bad, rather than an option's name.
bool looksNumeric(std::string_view word) {
    const char c = word.empty() ? ' ' : word.front();
    return isDigit(c) || c == '+' || c == '-' || c == '.';
}

// --- The option line: "# <unit> <parameter> <format> R <n>", in any order, each optional ---

enum class ComplexFormat { RealImaginary, MagnitudeAngle, DecibelAngle };

enum class OptionRole { Unit, Parameter, Format, Reference };

struct OptionWord {
    std::string_view word; // lower case
    OptionRole role;
    double hzPerUnit = 0;
    ComplexFormat format = ComplexFormat::MagnitudeAngle;
    bool supported = true;
};

constexpr OptionWord kOptionWords[] = {
    {"hz", OptionRole::Unit, 1},
    {"khz", OptionRole::Unit, 1e3},
    {"mhz", OptionRole::Unit, 1e6},
    {"ghz", OptionRole::Unit, 1e9},
    {"s", OptionRole::Parameter},
    {"y", OptionRole::Parameter, 0, {}, false},
    {"z", OptionRole::Parameter, 0, {}, false},
    {"h", OptionRole::Parameter, 0, {}, false},
    {"g", OptionRole::Parameter, 0, {}, false},
    {"ri", OptionRole::Format, 0, ComplexFormat::RealImaginary},
    {"ma", OptionRole::Format, 0, ComplexFormat::MagnitudeAngle},
    {"db", OptionRole::Format, 0, ComplexFormat::DecibelAngle},
    {"r", OptionRole::Reference},
};

// Defaults of a missing option line or of what it leaves out: "# GHz S MA R 50".
struct Options {
    double hzPerUnit = 1e9;
    ComplexFormat format = ComplexFormat::MagnitudeAngle;
    double referenceOhm = 50;
};

// --- Version 2 keywords ---

enum class Keyword {
    Version,
    NumberOfPorts,
    TwoPortDataOrder,
    NumberOfFrequencies,
    NumberOfNoiseFrequencies,
    Reference,
    MatrixFormat,
    MixedModeOrder,
    BeginInformation,
    EndInformation,
    NetworkData,
    NoiseData,
    End,
};

struct KeywordName {
    std::string_view name; // lower case, single blanks
    Keyword keyword;
};

constexpr KeywordName kKeywords[] = {
    {"version", Keyword::Version},
    {"number of ports", Keyword::NumberOfPorts},
    {"two-port data order", Keyword::TwoPortDataOrder},
    {"number of frequencies", Keyword::NumberOfFrequencies},
    {"number of noise frequencies", Keyword::NumberOfNoiseFrequencies},
    {"reference", Keyword::Reference},
    {"matrix format", Keyword::MatrixFormat},
    {"mixed-mode order", Keyword::MixedModeOrder},
    {"begin information", Keyword::BeginInformation},
    {"end information", Keyword::EndInformation},
    {"network data", Keyword::NetworkData},
    {"noise data", Keyword::NoiseData},
    {"end", Keyword::End},
};

constexpr std::string_view kVersions[] = {"2.0", "2.1"};

// How a two-port's complex pairs follow the frequency. Version 1 always writes S11 S21 S12 S22.
enum class PairOrder { S11_S21_S12_S22, S11_S12_S21_S22, Lower, Upper };

struct KeywordLine {
    std::string_view written;  // as the file writes it, e.g. "[Number of Ports]"
    std::string name;          // lower case, e.g. "number of ports"
    std::string_view argument; // the rest of the line, trimmed
    std::optional<Keyword> keyword;
};

std::optional<KeywordLine> splitKeyword(std::string_view text) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    KeywordLine line{text.substr(0, close + 1),
                     lowerWords(text.substr(1, close - 1)),
                     trimmed(text.substr(close + 1)),
                     {}};
    for (const KeywordName& known : kKeywords) {
        if (known.name == line.name) {
            line.keyword = known.keyword;
        }
    }
    return line;
}

// --- Numbers of one frequency ---

// A frequency and at most four complex pairs: the most a one- or two-port takes.
constexpr std::size_t kMaxRecordValues = 9;

struct Record {
    std::size_t line = 0;  // where its frequency stands; 0: no record open
    std::size_t count = 0; // numbers seen, which may exceed those kept
    std::array<double, kMaxRecordValues> values{};
};

std::complex<double> pairValue(double a, double b, ComplexFormat format) {
    if (format == ComplexFormat::RealImaginary) {
        return {a, b};
    }
    // Whole turns off first, so that they cost no digits (fmod is exact, but slow: only where
    // needed).
    const double degrees = std::fabs(b) > 360 ? std::fmod(b, 360.0) : b;
    const double radians = degrees * (std::numbers::pi / 180);
    const double magnitude = format == ComplexFormat::DecibelAngle ? std::pow(10.0, a / 20) : a;
    return {magnitude * std::cos(radians), magnitude * std::sin(radians)};
}

bool isFinite(std::complex<double> z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

bool isFinite(const SMatrix& s) {
    return isFinite(s.s11) && isFinite(s.s12) && isFinite(s.s21) && isFinite(s.s22);
}

// Numbers for one frequency of an n-port: the frequency and n^2 pairs (or the 3 pairs of a
// two-port's lower or upper triangle).
std::size_t recordSize(int ports, PairOrder order) {
    if (ports == 1) {
        return 3;
    }
    return (order == PairOrder::Lower || order == PairOrder::Upper) ? 7 : 9;
}

// The port count an extension ".sNp" names; 0 for any other name.
int portsFromFileName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return 0;
    }
    const std::string extension = lowerWords(name.substr(dot + 1));
    if (extension.size() < 3 || extension.front() != 's' || extension.back() != 'p') {
        return 0;
    }
    const auto ports = readCount(std::string_view(extension).substr(1, extension.size() - 2));
    constexpr std::uintmax_t kManyPorts = 1000;
    return ports ? static_cast<int>(std::min(*ports, kManyPorts)) : 0;
}

class Reader {
  public:
    Reader(std::string_view bytes, std::string_view fileName)
        : bytes_(bytes), portsFromName_(portsFromFileName(fileName)) {}

    TouchstoneResult read();

  private:
    Fault line(std::string_view text, std::size_t number);
    Fault firstLine(std::string_view text, std::size_t number);
    Fault optionLine(std::string_view text, std::size_t number);
    Fault reference(std::string_view word, std::size_t number);
    Fault references(std::string_view text, std::size_t number);
    Fault keywordLine(std::string_view text, std::size_t number);
    Fault keyword(const KeywordLine& keyword, std::size_t number);
    Fault startNetworkData(std::size_t number);
    Fault dataLine(std::string_view text, std::size_t number);
    Fault finishRecord(bool atEnd);
    Fault storeRecord();
    void reserveForTheRest();
    Fault finish(std::size_t lastLine);

    std::string_view bytes_;
    int portsFromName_;

    int version_ = 0; // 0 until the first line that is no comment
    bool anyText_ = false;
    bool optionLineSeen_ = false;
    Options options_;
    std::optional<double> firstReference_; // of the option line or [Reference]
    int ports_ = 0;                        // 0 until named or told by the first frequency
    PairOrder order_ = PairOrder::S11_S21_S12_S22;

    // Version 2 only.
    std::optional<PairOrder> fullOrder_;     // of [Two-Port Data Order]
    std::optional<PairOrder> triangleOrder_; // of [Matrix Format] Lower or Upper
    std::optional<std::uintmax_t> frequencyCount_;
    int referencesWanted_ = 0; // [Reference] values still to come on the following lines
    bool inInformation_ = false;
    bool inNetworkData_ = false;
    bool ended_ = false;

    Record record_;
    TouchstoneData data_;
    std::size_t lineBytes_ = 0;      // of the line being read, with its line end
    std::size_t remainingBytes_ = 0; // after it
};

TouchstoneResult Reader::read() {
    if (bytes_.size() > kTouchstoneMaxBytes) {
        return countFault(Kind::TooLarge, 0, bytes_.size(), kTouchstoneMaxBytes);
    }
    std::string_view rest = bytes_;
    if (rest.starts_with("\xEF\xBB\xBF")) { // a byte order mark from a Windows editor
        rest.remove_prefix(3);
    }
    // Lines end in LF or CR LF; a file without any LF is taken to end its lines in CR alone, as
    // old Macintosh programs wrote.
    const char lineEnd = rest.find('\n') == std::string_view::npos ? '\r' : '\n';
    std::size_t number = 0;
    while (!rest.empty() && !ended_) {
        const std::size_t end = rest.find(lineEnd);
        const std::string_view text = rest.substr(0, end);
        lineBytes_ = end == std::string_view::npos ? rest.size() : end + 1;
        rest.remove_prefix(lineBytes_);
        remainingBytes_ = rest.size();
        if (Fault error = line(text, ++number)) {
            return *std::move(error);
        }
    }
    if (Fault error = finish(number)) {
        return *std::move(error);
    }
    return std::move(data_);
}

Fault Reader::line(std::string_view raw, std::size_t number) {
    // Most lines are data: those go straight to dataLine, which checks their bytes as it reads.
    std::size_t start = 0;
    while (start < raw.size() && isBlank(raw[start])) {
        ++start;
    }
    if (start == raw.size()) {
        return std::nullopt;
    }
    anyText_ = true;
    const bool dataExpected = version_ == 1 || (inNetworkData_ && referencesWanted_ == 0);
    if (dataExpected && looksNumeric(raw.substr(start, 1))) {
        return dataLine(raw.substr(start), number);
    }
    const std::optional<std::string_view> content = contentOf(raw);
    if (!content) {
        return fault(Kind::NotText, number);
    }
    const std::string_view text = trimmed(*content);
    if (text.empty()) {
        return std::nullopt;
    }
    if (version_ == 0) {
        if (Fault error = firstLine(text, number)) {
            return error;
        }
        if (version_ == 2) {
            return std::nullopt; // the [Version] line itself
        }
    }
    if (inInformation_) {
        const auto keyword = text.front() == '[' ? splitKeyword(text) : std::nullopt;
        inInformation_ = !(keyword && keyword->keyword == Keyword::EndInformation);
        return std::nullopt;
    }
    if (text.front() == '#') {
        return optionLine(text, number);
    }
    if (text.front() == '[') {
        return keywordLine(text, number);
    }
    if (referencesWanted_ > 0) {
        return references(text, number);
    }
    if (version_ == 2 && !inNetworkData_) {
        std::string_view words = text;
        return fault(Kind::UnexpectedText, number, nextWord(words));
    }
    return dataLine(text, number);
}

// [Version] as the first line that is no comment makes a version 2 file; anything else, a
// version 1 file whose port count the file name may give.
Fault Reader::firstLine(std::string_view text, std::size_t number) {
    const auto keyword = text.front() == '[' ? splitKeyword(text) : std::nullopt;
    if (!keyword || keyword->keyword != Keyword::Version) {
        version_ = 1;
        if (portsFromName_ > 2) {
            return countFault(Kind::UnsupportedPortCount, 0,
                              static_cast<std::uintmax_t>(portsFromName_), 2);
        }
        ports_ = portsFromName_;
        return std::nullopt;
    }
    version_ = 2;
    const std::string value = lowerWords(keyword->argument);
    if (std::find(std::begin(kVersions), std::end(kVersions), value) == std::end(kVersions)) {
        return fault(Kind::UnsupportedVersion, number, keyword->argument);
    }
    return std::nullopt;
}

Fault Reader::optionLine(std::string_view text, std::size_t number) {
    if (optionLineSeen_ || inNetworkData_ || !data_.frequenciesHz.empty() || record_.line != 0) {
        // Version 1 ignores option lines after the first; version 2 allows one, before the data.
        if (version_ == 1 && optionLineSeen_) {
            return std::nullopt;
        }
        return fault(Kind::MisplacedKeyword, number, "#");
    }
    optionLineSeen_ = true;
    std::array<bool, 4> roleSeen{};
    std::string_view words = text.substr(1);
    for (std::string_view word = nextWord(words); !word.empty(); word = nextWord(words)) {
        const std::string key = lowerWords(word);
        const auto* known = std::find_if(std::begin(kOptionWords), std::end(kOptionWords),
                                         [&](const OptionWord& w) { return w.word == key; });
        if (known == std::end(kOptionWords)) {
            return fault(Kind::BadOptionLine, number, word);
        }
        bool& seen = roleSeen[static_cast<std::size_t>(known->role)];
        if (seen) {
            return fault(Kind::BadOptionLine, number, word);
        }
        seen = true;
        switch (known->role) {
        case OptionRole::Unit:
            options_.hzPerUnit = known->hzPerUnit;
            break;
        case OptionRole::Parameter:
            if (!known->supported) {
                const char letter = static_cast<char>(known->word.front() - 'a' + 'A');
                return fault(Kind::UnsupportedParameter, number, std::string(1, letter));
            }
            break;
        case OptionRole::Format:
            options_.format = known->format;
            break;
        case OptionRole::Reference: {
            // "R 50", or one value per port ("R 50 50", Touchstone 2.1): up to the next option.
            std::string_view ahead = words;
            const std::string_view first = nextWord(ahead);
            if (!looksNumeric(first)) {
                return fault(Kind::BadReference, number, first);
            }
            for (std::string_view value = first; looksNumeric(value); value = nextWord(ahead)) {
                words = ahead;
                if (Fault error = reference(value, number)) {
                    return error;
                }
            }
            break;
        }
        }
    }
    return std::nullopt;
}

// One reference resistance, after R on the option line or [Reference]: positive, and one for
// all ports.
Fault Reader::reference(std::string_view word, std::size_t number) {
    const std::optional<double> ohm = numbers::readDouble(word);
    if (!ohm || *ohm <= 0) {
        return fault(Kind::BadReference, number, word);
    }
    if (firstReference_ && *ohm != *firstReference_) {
        return valueFault(Kind::UnequalReferences, number, *ohm, *firstReference_);
    }
    firstReference_ = *ohm;
    options_.referenceOhm = *ohm;
    return std::nullopt;
}

// [Reference] values, one per port, on its line and the lines after it.
Fault Reader::references(std::string_view text, std::size_t number) {
    for (std::string_view word = nextWord(text); !word.empty(); word = nextWord(text)) {
        if (referencesWanted_ == 0) {
            return fault(Kind::BadKeywordValue, number, "[Reference]");
        }
        if (Fault error = reference(word, number)) {
            return error;
        }
        --referencesWanted_;
    }
    return std::nullopt;
}

Fault Reader::keywordLine(std::string_view text, std::size_t number) {
    const std::optional<KeywordLine> keyword = splitKeyword(text);
    if (!keyword) {
        return fault(Kind::UnknownKeyword, number, text);
    }
    if (version_ == 1) {
        // A keyword in a file that did not begin with [Version].
        return fault(Kind::MisplacedKeyword, number, keyword->written);
    }
    if (!keyword->keyword) {
        return fault(Kind::UnknownKeyword, number, keyword->written);
    }
    if (referencesWanted_ > 0) {
        return fault(Kind::BadReference, number, "[Reference]");
    }
    return this->keyword(*keyword, number);
}

Fault Reader::keyword(const KeywordLine& keyword, std::size_t number) {
    const std::string_view subject = keyword.written;
    const Keyword which = *keyword.keyword;
    // After [Network Data] come only [Noise Data] and [End]; [End] comes only after it.
    const bool afterData = which == Keyword::NoiseData || which == Keyword::End;
    if ((inNetworkData_ && !afterData) || (!inNetworkData_ && which == Keyword::End)) {
        return fault(Kind::MisplacedKeyword, number, subject);
    }
    const std::string value = lowerWords(keyword.argument);
    switch (which) {
    case Keyword::Version:
    case Keyword::EndInformation:
        return fault(Kind::MisplacedKeyword, number, subject);
    case Keyword::NumberOfPorts: {
        const auto ports = readCount(value);
        if (ports_ != 0) {
            return fault(Kind::MisplacedKeyword, number, subject);
        }
        if (!ports || *ports == 0) {
            return fault(Kind::BadKeywordValue, number, subject);
        }
        if (*ports > 2) {
            return countFault(Kind::UnsupportedPortCount, number, *ports, 2);
        }
        ports_ = static_cast<int>(*ports);
        return std::nullopt;
    }
    case Keyword::TwoPortDataOrder:
        if (value != "12_21" && value != "21_12") {
            return fault(Kind::BadKeywordValue, number, subject);
        }
        fullOrder_ = value == "12_21" ? PairOrder::S11_S12_S21_S22 : PairOrder::S11_S21_S12_S22;
        return std::nullopt;
    case Keyword::NumberOfFrequencies: {
        const auto count = readCount(value);
        if (!count || *count == 0) {
            return fault(Kind::BadKeywordValue, number, subject);
        }
        frequencyCount_ = count;
        return std::nullopt;
    }
    case Keyword::Reference:
        if (ports_ == 0) {
            return fault(Kind::MisplacedKeyword, number, subject);
        }
        // [Reference] overrides the option line's R.
        firstReference_.reset();
        referencesWanted_ = ports_;
        return references(keyword.argument, number);
    case Keyword::MatrixFormat:
        if (value == "lower" || value == "upper") {
            triangleOrder_ = value == "lower" ? PairOrder::Lower : PairOrder::Upper;
        } else if (value == "full") {
            triangleOrder_.reset();
        } else {
            return fault(Kind::BadKeywordValue, number, subject);
        }
        return std::nullopt;
    case Keyword::MixedModeOrder:
        return fault(Kind::MixedModeUnsupported, number, subject);
    case Keyword::NumberOfNoiseFrequencies:
    case Keyword::NoiseData:
        return fault(Kind::NoiseDataUnsupported, number, subject);
    case Keyword::BeginInformation:
        inInformation_ = true;
        return std::nullopt;
    case Keyword::NetworkData:
        return startNetworkData(number);
    case Keyword::End:
        ended_ = true;
        return finishRecord(true);
    }
    return std::nullopt;
}

// [Network Data] needs the port count, the frequency count, and for a full two-port matrix the
// order of S12 and S21.
Fault Reader::startNetworkData(std::size_t number) {
    if (ports_ == 0) {
        return fault(Kind::MissingKeyword, number, "[Number of Ports]");
    }
    if (ports_ == 2 && !triangleOrder_ && !fullOrder_) {
        return fault(Kind::MissingKeyword, number, "[Two-Port Data Order]");
    }
    order_ = triangleOrder_.value_or(fullOrder_.value_or(PairOrder::S11_S21_S12_S22));
    if (!frequencyCount_) {
        return fault(Kind::MissingKeyword, number, "[Number of Frequencies]");
    }
    inNetworkData_ = true;
    return std::nullopt;
}

// A line with an odd count of numbers starts a frequency; an even count continues the one before
// (complex pairs are never split across lines), as a wrapped line of a larger port count does.
Fault Reader::dataLine(std::string_view text, std::size_t number) {
    std::array<double, kMaxRecordValues> values{};
    std::size_t count = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (true) {
        while (p != end && isBlank(*p)) {
            ++p;
        }
        if (p == end || *p == '!') {
            break;
        }
        const numbers::NumberRead read = numbers::readNumber(p, end);
        if (!read.ok || (read.end != end && !isBlank(*read.end) && *read.end != '!')) {
            const char* wordEnd = p;
            while (wordEnd != end && !isBlank(*wordEnd) && *wordEnd != '!') {
                ++wordEnd;
            }
            const std::string_view word(p, static_cast<std::size_t>(wordEnd - p));
            const bool isText = contentOf(word).has_value();
            return fault(isText ? unreadableKind(word) : Kind::NotText, number, isText ? word : "");
        }
        if (count < values.size()) {
            values[count] = read.value;
        }
        ++count;
        p = read.end;
    }
    if (!contentOf(std::string_view(p, static_cast<std::size_t>(end - p)))) {
        return fault(Kind::NotText, number); // in the comment
    }
    const std::size_t expected = ports_ == 0 ? 0 : recordSize(ports_, order_);
    if (count % 2 == 1) {
        if (Fault error = finishRecord(false)) {
            return error;
        }
        record_.line = number;
        record_.count = 0;
    } else if (record_.line == 0) {
        return countFault(Kind::WrongValueCount, number, count, expected);
    }
    for (std::size_t i = 0; i < count && record_.count + i < kMaxRecordValues; ++i) {
        record_.values[record_.count + i] = values[i];
    }
    record_.count += count;
    if (expected != 0 && record_.count > expected) {
        return countFault(Kind::WrongValueCount, number, record_.count, expected);
    }
    if (expected != 0 && record_.count == expected) {
        return finishRecord(false);
    }
    return std::nullopt;
}

// Checks and keeps the open record, if any. Until a port count is known, the first record's size
// tells it.
Fault Reader::finishRecord(bool atEnd) {
    if (record_.line == 0) {
        return std::nullopt;
    }
    const std::size_t line = record_.line;
    const std::size_t count = record_.count;
    if (ports_ == 0) {
        if (count != 3 && count != 9) {
            const auto pairs = static_cast<double>((count - 1) / 2);
            const auto ports = static_cast<std::uintmax_t>(std::lround(std::sqrt(pairs)));
            if (ports > 2 && ports * ports * 2 + 1 == count) {
                return countFault(Kind::UnsupportedPortCount, line, ports, 2);
            }
            return countFault(Kind::CannotTellPortCount, line, count, 0);
        }
        ports_ = count == 3 ? 1 : 2;
    }
    // Version 1 noise parameters follow a two-port's network data as lines of five numbers from a
    // frequency no higher than the last one.
    const double frequencyHz = record_.values[0] * options_.hzPerUnit;
    if (version_ == 1 && ports_ == 2 && count == 5 && !data_.frequenciesHz.empty() &&
        frequencyHz <= data_.frequenciesHz.back()) {
        return fault(Kind::NoiseDataUnsupported, line);
    }
    const std::size_t expected = recordSize(ports_, order_);
    if (count != expected) {
        const Kind kind = atEnd && count < expected ? Kind::Truncated : Kind::WrongValueCount;
        return countFault(kind, line, count, expected);
    }
    return storeRecord();
}

Fault Reader::storeRecord() {
    const std::size_t line = record_.line;
    const auto& v = record_.values;
    record_.line = 0;
    const double frequencyHz = v[0] * options_.hzPerUnit + 0.0; // + 0.0: no "-0" frequency
    if (!std::isfinite(frequencyHz)) {
        return valueFault(Kind::ValueOutOfRange, line, v[0]);
    }
    if (frequencyHz < 0) {
        return valueFault(Kind::NegativeFrequency, line, frequencyHz);
    }
    if (!data_.frequenciesHz.empty()) {
        const double previous = data_.frequenciesHz.back();
        if (frequencyHz == previous) {
            return valueFault(Kind::RepeatedFrequency, line, frequencyHz);
        }
        if (frequencyHz < previous) {
            return valueFault(Kind::UnsortedFrequency, line, frequencyHz, previous);
        }
    }
    std::array<std::complex<double>, 4> pairs{};
    const std::size_t pairCount = (recordSize(ports_, order_) - 1) / 2;
    for (std::size_t i = 0; i < pairCount; ++i) {
        pairs[i] = pairValue(v[1 + 2 * i], v[2 + 2 * i], options_.format);
        if (!isFinite(pairs[i])) {
            return valueFault(Kind::ValueOutOfRange, line, v[1 + 2 * i]);
        }
    }
    SMatrix s{};
    if (ports_ == 1) {
        s.s11 = pairs[0];
    } else {
        switch (order_) {
        case PairOrder::S11_S21_S12_S22:
            s = {pairs[0], pairs[2], pairs[1], pairs[3]};
            break;
        case PairOrder::S11_S12_S21_S22:
            s = {pairs[0], pairs[1], pairs[2], pairs[3]};
            break;
        case PairOrder::Lower: // S11; S21 S22, and S12 = S21
        case PairOrder::Upper: // S11 S12; S22, and S21 = S12
            s = {pairs[0], pairs[1], pairs[1], pairs[2]};
            break;
        }
    }
    if (data_.frequenciesHz.empty()) {
        reserveForTheRest();
    }
    data_.frequenciesHz.push_back(frequencyHz);
    data_.s.push_back(s);
    return std::nullopt;
}

// Room for as many more frequencies as lines like the first one's would fill the rest of the
// file, but never more than the shortest possible lines could: growing the vectors step by step
// would touch and copy about twice the memory.
void Reader::reserveForTheRest() {
    const std::size_t shortestRecord = 2 * recordSize(ports_, order_); // "0 " each, or "0\n"
    const std::size_t estimate = remainingBytes_ / std::max<std::size_t>(lineBytes_, 1);
    const std::size_t points = 1 + std::min(estimate, remainingBytes_ / shortestRecord);
    data_.frequenciesHz.reserve(points);
    data_.s.reserve(points);
}

Fault Reader::finish(std::size_t lastLine) {
    if (referencesWanted_ > 0) {
        return fault(Kind::BadReference, lastLine, "[Reference]");
    }
    if (Fault error = finishRecord(true)) {
        return error;
    }
    if (!anyText_) {
        return fault(Kind::Empty, 0);
    }
    if (version_ == 2 && !inNetworkData_) {
        return fault(Kind::MissingKeyword, 0, "[Network Data]");
    }
    if (data_.frequenciesHz.empty()) {
        return fault(Kind::NoData, 0);
    }
    if (frequencyCount_ && *frequencyCount_ != data_.frequenciesHz.size()) {
        return countFault(Kind::FrequencyCountMismatch, lastLine, data_.frequenciesHz.size(),
                          *frequencyCount_);
    }
    data_.version = version_;
    data_.ports = ports_;
    data_.referenceOhm = options_.referenceOhm;
    return std::nullopt;
}

// --- Renormalisation ---

// S' = (S - Gamma I)(I - Gamma S)^-1 for one 2 x 2 matrix (a one-port is the 1 x 1 case, with
// zero S12 and S21). nullopt where I - Gamma S is singular or the result overflows.
std::optional<SMatrix> renormalised(const SMatrix& s, double gamma, int ports) {
    const std::complex<double> a = 1.0 - gamma * s.s11;
    const std::complex<double> b = -gamma * s.s12;
    const std::complex<double> c = -gamma * s.s21;
    const std::complex<double> d = 1.0 - gamma * s.s22;
    const std::complex<double> det = a * d - b * c;
    if (det == 0.0) {
        return std::nullopt;
    }
    // (I - Gamma S)^-1 = [d -b; -c a] / det.
    const std::complex<double> n11 = s.s11 - gamma;
    const std::complex<double> n22 = s.s22 - gamma;
    const SMatrix out{
        (n11 * d - s.s12 * c) / det,
        (-n11 * b + s.s12 * a) / det,
        (s.s21 * d - n22 * c) / det,
        (-s.s21 * b + n22 * a) / det,
    };
    if (!isFinite(out)) {
        return std::nullopt;
    }
    return ports == 1 ? SMatrix{out.s11, 0.0, 0.0, 0.0} : out;
}

// --- Messages ---

// The shortest text that reads back as the value; "2000000", not "2e+06", for frequencies.
std::string number(double value) {
    std::array<char, 32> buffer{};
    const double size = std::fabs(value);
    const auto format = (size >= 1e-4 && size < 1e15) || size == 0 ? std::chars_format::fixed
                                                                   : std::chars_format::scientific;
    const auto result =
        numbers::writeNumber(buffer.data(), buffer.data() + buffer.size(), value, format);
    return std::string(buffer.data(), result.ptr);
}

std::string count(std::uintmax_t value) {
    return std::to_string(value);
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string portWords(std::uintmax_t numbers) {
    if (numbers == 3) {
        return " (a frequency and one complex pair)";
    }
    return " (a frequency and " + count((numbers - 1) / 2) + " complex pairs)";
}

std::string messageText(const TouchstoneError& e) {
    switch (e.kind) {
    case Kind::CannotOpen:
        return "cannot open " + quoted(e.subject);
    case Kind::TooLarge:
        return "the file has at least " + count(e.found) + " bytes; files larger than " +
               count(e.expected) + " bytes (64 MiB) are not read";
    case Kind::Empty:
        return "the file is empty";
    case Kind::NoData:
        return "the file holds no frequency data";
    case Kind::OutOfMemory:
        return "not enough memory to read the file";
    case Kind::NotText:
        return "the line holds control characters: this is not a text file";
    case Kind::BadOptionLine:
        return quoted(e.subject) + " is no option of the option line (one each of: Hz, kHz, MHz "
                                   "or GHz; S; RI, MA or DB; R and the reference resistance)";
    case Kind::UnsupportedParameter:
        return "the file holds " + e.subject + " parameters; only S parameters are read";
    case Kind::BadReference:
        return "the reference resistance " + quoted(e.subject) + " is not a positive number";
    case Kind::UnequalReferences:
        return "the ports have different reference resistances (" + number(e.previous) + " and " +
               number(e.value) + " ohm); only one for all ports is read";
    case Kind::NotANumber:
        return quoted(e.subject) + " is not a number";
    case Kind::NotFinite:
        return quoted(e.subject) + " is not a finite number";
    case Kind::ValueOutOfRange:
        return "the value " + number(e.value) + " gives a figure beyond the range of numbers";
    case Kind::WrongValueCount:
        if (e.expected == 0) {
            return count(e.found) + " numbers do not start a frequency (an odd count does)";
        }
        return count(e.found) + " numbers for one frequency where " + count(e.expected) +
               " belong" + portWords(e.expected);
    case Kind::Truncated:
        return "the file ends inside this frequency's data: " + count(e.found) + " of " +
               count(e.expected) + " numbers";
    case Kind::CannotTellPortCount:
        return "the first frequency has " + count(e.found) +
               " numbers: neither a one-port's 3 nor a two-port's 9";
    case Kind::UnsupportedPortCount:
        return "the file describes " + count(e.found) +
               " ports; only one- and two-port files are read";
    case Kind::NegativeFrequency:
        return "the frequency " + number(e.value) + " Hz is negative";
    case Kind::RepeatedFrequency:
        return "the frequency " + number(e.value) + " Hz appears twice";
    case Kind::UnsortedFrequency:
        return "the frequency " + number(e.value) + " Hz follows " + number(e.previous) +
               " Hz: frequencies must ascend";
    case Kind::UnsupportedVersion:
        return "[Version] " + e.subject + " is not read; only versions 1, 2.0 and 2.1 are";
    case Kind::UnknownKeyword:
        return "unknown keyword " + e.subject;
    case Kind::MisplacedKeyword:
        return e.subject == "#" ? "a second option line, or one after the data"
                                : e.subject + " is out of place here";
    case Kind::MissingKeyword:
        return "the file lacks " + e.subject + " before its network data";
    case Kind::BadKeywordValue:
        return e.subject + " has a value it cannot take";
    case Kind::UnexpectedText:
        return quoted(e.subject) + " belongs to no keyword; data stands after [Network Data]";
    case Kind::FrequencyCountMismatch:
        return count(e.found) + " frequencies where [Number of Frequencies] says " +
               count(e.expected);
    case Kind::MixedModeUnsupported:
        return "mixed-mode parameters ([Mixed-Mode Order]) are not read";
    case Kind::NoiseDataUnsupported:
        return "noise parameters are not read";
    case Kind::BadTargetReference:
        return "cannot renormalise to " + number(e.value) +
               " ohm: the reference must be a positive number";
    case Kind::RenormalisationSingular:
        return "the S parameters at " + number(e.value) +
               " Hz cannot be renormalised (I - Gamma S has no inverse)";
    }
    return "unknown error";
}

} // namespace

TouchstoneResult readTouchstone(std::string_view bytes, std::string_view fileName) noexcept {
    try {
        return Reader(bytes, fileName).read();
    } catch (...) { // only allocation can throw here
        return TouchstoneError{Kind::OutOfMemory};
    }
}

TouchstoneResult readTouchstoneFile(const std::filesystem::path& path) noexcept {
    try {
        const std::string name = path.string();
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            return fault(Kind::CannotOpen, 0, name);
        }
        if (std::filesystem::is_regular_file(path, error)) {
            const std::uintmax_t size = std::filesystem::file_size(path, error);
            if (!error && size > kTouchstoneMaxBytes) {
                return countFault(Kind::TooLarge, 0, size, kTouchstoneMaxBytes);
            }
        }
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            return fault(Kind::CannotOpen, 0, name);
        }
        // Read no more than one byte past the limit, whatever the size said.
        std::string bytes;
        constexpr std::size_t kChunk = 1 << 16;
        while (file && bytes.size() <= kTouchstoneMaxBytes) {
            const std::size_t start = bytes.size();
            bytes.resize(start + kChunk);
            file.read(bytes.data() + start, static_cast<std::streamsize>(kChunk));
            bytes.resize(start + static_cast<std::size_t>(file.gcount()));
        }
        if (file.bad()) {
            return fault(Kind::CannotOpen, 0, name);
        }
        if (bytes.size() > kTouchstoneMaxBytes) {
            return countFault(Kind::TooLarge, 0, bytes.size(), kTouchstoneMaxBytes);
        }
        return readTouchstone(bytes, path.filename().string());
    } catch (...) {
        return TouchstoneError{Kind::OutOfMemory};
    }
}

TouchstoneResult renormalise(const TouchstoneData& data, double referenceOhm) noexcept {
    try {
        if (!std::isfinite(referenceOhm) || referenceOhm <= 0) {
            return valueFault(Kind::BadTargetReference, 0, referenceOhm);
        }
        TouchstoneData out = data;
        if (referenceOhm == data.referenceOhm) {
            return out;
        }
        const double gamma =
            (referenceOhm - data.referenceOhm) / (referenceOhm + data.referenceOhm);
        for (std::size_t i = 0; i < out.s.size(); ++i) {
            const std::optional<SMatrix> s = renormalised(data.s[i], gamma, data.ports);
            if (!s) {
                return valueFault(Kind::RenormalisationSingular, 0, data.frequenciesHz[i]);
            }
            out.s[i] = *s;
        }
        const double measuredOhm = data.renormalisedFromOhm.value_or(data.referenceOhm);
        out.renormalisedFromOhm =
            referenceOhm == measuredOhm ? std::nullopt : std::optional(measuredOhm);
        out.referenceOhm = referenceOhm;
        return out;
    } catch (...) {
        return TouchstoneError{Kind::OutOfMemory};
    }
}

std::string englishMessage(const TouchstoneError& error) {
    const std::string text = messageText(error);
    return error.line == 0 ? text : "line " + std::to_string(error.line) + ": " + text;
}

} // namespace formats
