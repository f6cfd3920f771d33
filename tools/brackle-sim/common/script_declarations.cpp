/*
 * Turns the tab-separated declaration text of a module's section into ModuleDeclarations, and
 * those into lines for a reader. ReadModuleDeclarations reads the file, finds the section and
 * hands its span to ParseDeclarationText, which splits each line with Fields and passes it to
 * ReadRecord. The order of records matters: a param, quest or message belongs to the class record
 * read last. Parsing fills a local object that reaches the caller only once the end line has been
 * seen, so a refused text leaves *out as it was.
 */
#include "tools/brackle-sim/common/script_declarations.h"

#include <cstring>

#include "host/engine_text.h"
#include "sim/module_section.h"
#include "sim/pe/format/file_bytes.h"
#include "tools/brackle-sim/common/display_quote.h"

namespace brackle_sim {

namespace {

// The section's name and the text's first and last lines; the module's
// script/declaration.h writes the same.
constexpr const char* kSection = "brkdecl";
constexpr const char* kHead = "brackle-declarations\t1";
constexpr const char* kEnd = "end";

// A module file larger than this is no module a tool is meant to read.
constexpr std::size_t kLargestModule = 256u << 20;

// Splits at every tab and keeps empty fields: "param\tDelay\ttime\t\t" gives five, the last two
// empty. An empty line gives one empty field, so ReadRecord can look at f[0] without a check.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool IsReaderWord(const std::string& word) {
    static const char* const kWords[] = {"text", "integer", "float", "boolean", "time", "colour", "object", "list"};
    for (const char* each : kWords) {
        if (word == each) return true;
    }
    return false;
}

// Words are parted by exactly one blank. The loop also runs when `start` equals the size, so an
// empty text, a doubled blank or a trailing one yields an empty word and is refused. A repeated
// word only sets its flag again.
bool ReadUses(const std::string& words, DeclaredQuest* quest) {
    std::size_t start = 0;
    while (start <= words.size()) {
        std::size_t blank = words.find(' ', start);
        if (blank == std::string::npos) blank = words.size();
        const std::string word = words.substr(start, blank - start);
        if (word == "tested") {
            quest->tested = true;
        } else if (word == "read") {
            quest->read = true;
        } else if (word == "written") {
            quest->written = true;
        } else {
            return false;
        }
        start = blank + 1;
    }
    return quest->tested || quest->read || quest->written;
}

// One record into `out`; false when it is not one the form names with its fields.
bool ReadRecord(const std::vector<std::string>& f, ModuleDeclarations* out) {
    const std::string& kind = f[0];
    if (kind == "class" && f.size() == 2 && !f[1].empty()) {
        out->classes.push_back(ClassDeclaration{f[1], {}, {}, {}});
        return true;
    }
    if (kind == "undeclared" && f.size() == 2 && !f[1].empty()) {
        out->undeclared.push_back(f[1]);
        return true;
    }
    // The records below need a class to belong to, so one that comes before the first class record
    // is refused. An undeclared record in between does not change which class is current.
    if (out->classes.empty()) return false;
    ClassDeclaration& current = out->classes.back();
    // Default and meaning may be empty, but their tabs must be there, since the field count is
    // exact.
    if (kind == "param" && f.size() == 5 && !f[1].empty() && IsReaderWord(f[2])) {
        current.params.push_back(DeclaredParam{f[1], f[2], f[3], f[4]});
        return true;
    }
    if (kind == "quest" && f.size() == 4 && !f[1].empty()) {
        DeclaredQuest quest;
        quest.name = f[1];
        quest.meaning = f[3];
        // ReadUses may have set some flags before it fails; the quest is local and joins the class
        // only after success.
        if (!ReadUses(f[2], &quest)) return false;
        current.quests.push_back(quest);
        return true;
    }
    if (kind == "message" && f.size() == 2 && !f[1].empty()) {
        current.messages.push_back(f[1]);
        return true;
    }
    return false;
}

std::string Join(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ", ") + QuoteForDisplay(word);
    return text;
}

}  // namespace

// The first match wins when two names differ only in letter case. The pointer leads into
// `classes`, so it holds only while that vector is left unchanged.
const ClassDeclaration* ModuleDeclarations::Find(const std::string& className) const {
    for (const ClassDeclaration& each : classes) {
        if (EqualNoCase(each.className, className)) return &each;
    }
    return nullptr;
}

bool ParseDeclarationText(const char* data, std::size_t size, ModuleDeclarations* out, std::string* error) {
    // Cut at the first NUL, so zero bytes after the text are not taken for a record after the end
    // line.
    const void* nul = std::memchr(data, '\0', size);
    if (nul != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
    ModuleDeclarations read;
    read.carried = true;
    std::size_t start = 0;
    int number = 0;
    bool ended = false;
    while (start < size) {
        const char* lineEnd = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
        // A last piece without a newline is not read as a record: a text cut off right after the
        // letters of "end" has not ended and is refused below.
        if (lineEnd == nullptr) break;
        const std::string line(data + start, static_cast<std::size_t>(lineEnd - data) - start);
        start = static_cast<std::size_t>(lineEnd - data) + 1;
        ++number;
        const auto fail = [&](const char* why) {
            *error = "declaration text line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (ended) return fail("a record after \"end\"");
        if (number == 1) {
            if (line != kHead) return fail("not the declaration text (version 1)");
            continue;
        }
        if (line == kEnd) {
            ended = true;
            continue;
        }
        if (!ReadRecord(Fields(line), &read)) return fail("a record the declaration text does not name");
    }
    // Also catches an empty text, for which the loop never ran and the head line was never
    // checked.
    if (!ended) {
        *error = "the declaration text ends before its \"end\"";
        return false;
    }
    *out = std::move(read);
    return true;
}

bool ReadModuleDeclarations(const std::string& path, ModuleDeclarations* out, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!pe::ReadFileBytes(path, &bytes, error, kLargestModule + 1)) return false;
    // The read is given a bound one byte higher, so that a file of exactly 268435456 bytes passes
    // here and a single byte more shows it is too large.
    if (bytes.size() > kLargestModule) {
        *error = "larger than any module (256 MB)";
        return false;
    }
    std::size_t at = 0, length = 0;
    switch (sim::FindModuleSection(bytes.data(), bytes.size(), kSection, &at, &length, error)) {
        // A module without the section is a success; *out is reset so nothing from an earlier read
        // stays in it.
        case sim::eSectionFind::kNone:
            *out = ModuleDeclarations{};
            return true;
        case sim::eSectionFind::kNotModule:
            return false;
        case sim::eSectionFind::kFound:
            break;
    }
    // The parser copies what it keeps into strings, so the result does not depend on `bytes`,
    // which ends with this call.
    return ParseDeclarationText(reinterpret_cast<const char*>(bytes.data()) + at, length, out, error);
}

// The order is fixed here, not taken from the text: "written read" is shown as "read, written".
std::string QuestUsesText(const DeclaredQuest& quest) {
    std::vector<std::string> words;
    if (quest.tested) words.push_back("tested");
    if (quest.read) words.push_back("read");
    if (quest.written) words.push_back("written");
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

// An empty default appears as the bare word empty, which a default spelled "empty" cannot be
// mistaken for, as that one is quoted.
std::string DeclaredParamText(const DeclaredParam& param) {
    return QuoteForDisplay(param.name) + ": " + param.reader + ", default " +
           (param.defaultValue.empty() ? "empty" : QuoteForDisplay(param.defaultValue)) + " (" + param.meaning + ")";
}

std::vector<std::string> DeclarationLines(const ModuleDeclarations& declarations,
                                          const std::vector<std::string>& classes) {
    std::vector<std::string> names = classes;
    // Without a request, declaring classes come first and undeclared ones after them, so the
    // module's own table order across the two groups is not kept.
    if (names.empty()) {
        for (const ClassDeclaration& each : declarations.classes) names.push_back(each.className);
        names.insert(names.end(), declarations.undeclared.begin(), declarations.undeclared.end());
    }
    std::vector<std::string> lines;
    if (!declarations.carried) {
        lines.push_back("The module carries no declarations: the tools do not know what its scripts read");
    }
    for (const std::string& name : names) {
        const ClassDeclaration* d = declarations.Find(name);
        if (d == nullptr) {
            // When nothing is carried, the line above has already said so, and repeating it for
            // each class is avoided.
            if (declarations.carried) {
                lines.push_back("Class " + QuoteForDisplay(name) +
                                " declares nothing: the tools do not know what it reads");
            }
            continue;
        }
        lines.push_back("Class " + QuoteForDisplay(d->className) + " declares:");
        if (d->params.empty()) lines.push_back("  note parameters: none");
        for (const DeclaredParam& param : d->params) lines.push_back("  note parameter " + DeclaredParamText(param));
        for (const DeclaredQuest& quest : d->quests) {
            lines.push_back("  quest variable " + QuoteForDisplay(quest.name) + ": " + QuestUsesText(quest) + " (" +
                            quest.meaning + ")");
        }
        lines.push_back("  messages: " + (d->messages.empty() ? std::string("none") : Join(d->messages)));
    }
    return lines;
}

}  // namespace brackle_sim
