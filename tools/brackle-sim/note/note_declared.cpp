/*
 * Turns what script classes declare about their note parameters into the wording and warnings of a
 * note's reading. EveryClassOf or ClassesOf first builds the view, which points into the module's
 * declarations, and AddDeclaredReadings then walks the entries of a reading already split up and
 * fills in readBy, scriptsRead and warnings. Its path forks on Whole(): a partly declared view
 * keeps the generic readings and gains only readBy, while a whole one decides which readings and
 * surprises stay. ReadersOf is the shared lookup behind the wording, the hints and SurpriseHolds,
 * so they agree on who reads a name.
 */
#include "tools/brackle-sim/note/note_declared.h"

#include <algorithm>
#include <utility>

#include "host/engine_text.h"
#include "tools/brackle-sim/common/display_quote.h"
#include "tools/brackle-sim/common/nearest_name.h"
#include "tools/brackle-sim/note/note_reading.h"
#include "tools/brackle-sim/note/note_values.h"

namespace brackle_sim {

namespace {

// Covers the two reader names that need "an"; another reader name that starts with a vowel sound
// has to be added here, or the hint will say "a".
const char* Article(const std::string& reader) { return reader == "integer" || reader == "object" ? "an " : "a "; }

// One declared parameter and the class that declares it. Both pointers borrow from the module's
// declarations and own nothing.
struct DeclaredReader {
    const ClassDeclaration* owner;
    const DeclaredParam* param;
};

// Matches names without regard to case and keeps view order, then declaration order. Several
// classes may match, and each matching parameter gets its own item; an empty result means that no
// class which declares reads the name.
std::vector<DeclaredReader> ReadersOf(const ScriptsInView& scripts, const std::string& name) {
    std::vector<DeclaredReader> readers;
    for (const ClassDeclaration* d : scripts.declared) {
        for (const DeclaredParam& param : d->params) {
            if (EqualNoCase(param.name, name)) readers.push_back(DeclaredReader{d, &param});
        }
    }
    return readers;
}

// Each reader describes the same value in its own type. An empty list would give a bare "read by
// ", so callers test for readers first.
std::string ReadByText(const std::vector<DeclaredReader>& readers, const std::string& value,
                       const ValueReadings& readings, const sim::World* world, bool missionGiven, NoteWording wording) {
    std::string text = "read by ";
    for (size_t i = 0; i < readers.size(); ++i) {
        if (i != 0) text += "; by ";
        text += readers[i].owner->className + " as " +
                DescribeReading(readers[i].param->reader, value, readings, world, missionGiven, wording);
    }
    return text;
}

// What points a designer from an entry no script reads to what is read:
// the quest variable of that name a script reads instead, the nearest
// names that are read; for scripts that read no note parameters, that.
std::vector<std::string> UnreadHints(const ScriptsInView& scripts, const std::string& name) {
    // Quest hints come first, then parameter hints. A quest variable counts only when its
    // declaration marks it as tested or read.
    std::vector<std::string> hints;
    std::vector<std::string> questNames;
    for (const ClassDeclaration* d : scripts.declared) {
        for (const DeclaredQuest& quest : d->quests) {
            if (quest.tested || quest.read) questNames.push_back(quest.name);
        }
    }
    // NearNames gives back bare names, so the classes are walked again to find who reads each one;
    // two classes that read the same variable give two hints.
    for (const std::string& near : NearNames(name, questNames)) {
        for (const ClassDeclaration* d : scripts.declared) {
            for (const DeclaredQuest& quest : d->quests) {
                if (!EqualNoCase(quest.name, near) || !(quest.tested || quest.read)) continue;
                // True only when the letters agree and the case does not: "dooropen" against
                // "DoorOpen" earns the remark on case, "DoorOpne" does not.
                const bool otherCase = quest.name != name && EqualNoCase(quest.name, name);
                hints.push_back(d->className + " reads the quest variable " + QuoteForDisplay(quest.name) +
                                ", not a note parameter (a mission sets it under \"quests\"" +
                                (otherCase ? "; quest variable names are case-sensitive" : "") + ")");
            }
        }
    }
    std::vector<std::string> names;
    for (const ClassDeclaration* d : scripts.declared) {
        for (const DeclaredParam& param : d->params) names.push_back(param.name);
    }
    for (const std::string& near : NearNames(name, names)) {
        for (const DeclaredReader& reader : ReadersOf(scripts, near)) {
            hints.push_back(reader.owner->className + " reads " + QuoteForDisplay(reader.param->name) + ", " +
                            Article(reader.param->reader) + reader.param->reader);
        }
    }
    // The last resort, for a view whose classes declare no parameter at all and for which no quest
    // name came near. It is left out for the whole module, where the list would name every class
    // that declares.
    if (names.empty() && hints.empty() && !scripts.everyClass) {
        std::string classes;
        for (const ClassDeclaration* d : scripts.declared) classes += (classes.empty() ? "" : ", ") + d->className;
        std::string quests;
        for (const ClassDeclaration* d : scripts.declared) {
            for (const DeclaredQuest& quest : d->quests) {
                if (quest.tested || quest.read) quests += (quests.empty() ? "" : ", ") + QuoteForDisplay(quest.name);
            }
        }
        std::string hint = classes + " read" + (scripts.declared.size() == 1 ? "s" : "") + " no note parameters";
        if (!quests.empty())
            hint += "; it reads the quest variables " + quests + ", which a mission sets under \"quests\"";
        hints.push_back(hint);
    }
    return hints;
}

// "no script of the module reads "Difficuly": KRFoo reads "Difficulty", an integer".
std::string UnreadText(const ScriptsInView& scripts, const std::string& name, const std::vector<std::string>& hints) {
    // The first hint follows a colon and later ones a semicolon; without hints the sentence simply
    // ends after the name.
    std::string text = "no script " + scripts.where + " reads " + QuoteForDisplay(name);
    for (size_t i = 0; i < hints.size(); ++i) text += (i == 0 ? ": " : "; ") + hints[i];
    return text;
}

}  // namespace

bool SurpriseHolds(const ScriptsInView& scripts, const std::string& name, const ValueSurprise& surprise) {
    // Declarations that are not whole cannot rule a reader out, so nothing is suppressed.
    if (!scripts.Whole()) return true;
    const std::vector<DeclaredReader> readers = ReadersOf(scripts, name);
    if (readers.empty())
        return surprise.readers != kReadsObject;  // a value is an object's name only to a script that reads it as one
    // Reader kinds are bits, and one bit in common is enough. With an integer and an object reader
    // declared, a surprise true of objects alone is kept; with only the integer reader it is
    // dropped.
    unsigned declaredBits = 0;
    for (const DeclaredReader& reader : readers) declaredBits |= ReaderBitOf(reader.param->reader);
    return (surprise.readers & declaredBits) != 0;
}

std::string ReadByLine(const ScriptsInView& scripts, const std::string& name, const std::string& value,
                       const ValueReadings& readings, const sim::World* world, bool missionGiven, NoteWording wording) {
    const std::vector<DeclaredReader> readers = ReadersOf(scripts, name);
    if (readers.empty()) return "";
    return ReadByText(readers, value, readings, world, missionGiven, wording);
}

// Leaves `undeclared` empty, so one declaring class makes the view whole. With no classes Whole()
// is false, and AddDeclaredReadings falls back to the generic readings.
ScriptsInView EveryClassOf(const ModuleDeclarations& declarations) {
    ScriptsInView scripts;
    scripts.where = "of the module";
    scripts.everyClass = true;
    for (const ClassDeclaration& d : declarations.classes) scripts.declared.push_back(&d);
    return scripts;
}

// Classes keep the order in which `classNames` first names them. A single name without a
// declaration is enough to make the view not whole.
ScriptsInView ClassesOf(const ModuleDeclarations& declarations, const std::vector<std::string>& classNames,
                        std::string where) {
    ScriptsInView scripts;
    scripts.where = std::move(where);
    for (const std::string& name : classNames) {
        const ClassDeclaration* d = declarations.Find(name);
        if (d != nullptr) {
            // Compares the declarations found, not the spellings, so two names that lead to one
            // declaration count once.
            if (std::find(scripts.declared.begin(), scripts.declared.end(), d) == scripts.declared.end()) {
                scripts.declared.push_back(d);
            }
        } else if (std::none_of(scripts.undeclared.begin(), scripts.undeclared.end(),
                                [&](const std::string& seen) { return EqualNoCase(seen, name); })) {
            scripts.undeclared.push_back(name);
        }
    }
    return scripts;
}

void AddDeclaredReadings(NoteReading& reading, int obj, const ScriptsInView& scripts, const sim::World* world,
                         bool missionGiven, NoteWording wording) {
    if (!scripts.Whole()) {
        // Has to run before the loop, which takes a filled scriptsRead as the sign that an entry
        // was read.
        AddScriptReadings(reading, obj, world, missionGiven, wording);
        // What the classes that declare read, beside the readings of every reader.
        for (NoteEntryReading& entry : reading.entries) {
            if (entry.scriptsRead.empty()) continue;
            const std::vector<DeclaredReader> readers = ReadersOf(scripts, entry.name);
            if (readers.empty()) continue;
            const ValueReadings readings = ReadAsScripts(obj, entry.name, missionGiven);
            entry.readBy = ReadByText(readers, entry.value, readings, world, missionGiven, wording);
        }
        return;
    }
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        NoteEntryReading& entry = reading.entries[i];
        // An entry that an earlier one of the same name overrides, a hidden one or an ignored one
        // gets neither readings nor warnings here.
        const bool counts =
            entry.shadowedBy < 0 && (entry.kind == eNoteEntryKind::kValue || entry.kind == eNoteEntryKind::kNameOnly);
        if (!counts) continue;
        const std::vector<DeclaredReader> readers = ReadersOf(scripts, entry.name);
        const auto warn = [&](std::string text, size_t at, size_t length) {
            reading.warnings.push_back(NoteWarning{static_cast<int>(i), std::move(text), at, length});
        };
        if (readers.empty()) {
            const std::vector<std::string> hints = UnreadHints(scripts, entry.name);
            // With every class in view, silence is the rule unless there is a hint to give, and
            // the entry still goes on to the generic readings below. On an object the warning is
            // always given and the entry ends here.
            if (!scripts.everyClass || !hints.empty()) {
                warn(UnreadText(scripts, entry.name, hints), entry.nameOffset, entry.name.size());
            }
            if (!scripts.everyClass) {
                entry.readBy = "read by no script " + scripts.where;
                continue;
            }
        }
        const ValueReadings readings = ReadAsScripts(obj, entry.name, missionGiven);
        if (scripts.everyClass)
            entry.scriptsRead = DescribeReadings(entry.value, readings, world, missionGiven, wording);
        if (!readers.empty()) entry.readBy = ReadByText(readers, entry.value, readings, world, missionGiven, wording);
        for (ValueSurprise& surprise : ValueSurprises(entry.value, readings, world, missionGiven)) {
            if (!SurpriseHolds(scripts, entry.name, surprise)) continue;
            // A surprise counts its place from the start of the value, a warning from the start of
            // the note: a value at byte 6 with a surprise at 2 is marked at byte 8.
            warn(std::move(surprise.text), entry.valueOffset + surprise.at, surprise.length);
        }
        // These surprises depend on the reader's type and not on the class, so each type is asked
        // once: integer, integer, object gives two rounds, not three.
        std::vector<std::string> said;
        for (const DeclaredReader& reader : readers) {
            if (std::find(said.begin(), said.end(), reader.param->reader) != said.end()) continue;
            said.push_back(reader.param->reader);
            for (ValueSurprise& surprise : DeclaredReaderSurprises(reader.param->reader, entry.value, readings)) {
                warn(std::move(surprise.text), entry.valueOffset + surprise.at, surprise.length);
            }
        }
    }
    // Warnings already in the reading are mixed with the new ones here. Sorting by entry groups
    // them, and the stable sort keeps the order in which each entry's warnings were added.
    std::stable_sort(reading.warnings.begin(), reading.warnings.end(),
                     [](const NoteWarning& a, const NoteWarning& b) { return a.entry < b.entry; });
}

}  // namespace brackle_sim
