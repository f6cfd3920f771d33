// The parameter-read log: in a debug build (NDEBUG not defined), while it
// is on, every design-note parameter a script asks the typed readers for
// (object, name, reader) and every quest variable a note's "$" value names
// is noted, once each. A test turns it on around a run of a class to hold
// what the class read against what it declares (tests/support/
// declaration_check.h); the quest service of a host sees the class's own
// quest variables, and this log tells it which of those a note named.
//
// Off unless turned on, so a run of brackle-sim keeps nothing. A release
// build (the shipped module) compiles the noting out: Available() is false
// there, and the log stays empty. Host thread only, like the readers.
#ifndef BRACKLE_LIB_NOTES_PARAM_READ_LOG_H
#define BRACKLE_LIB_NOTES_PARAM_READ_LOG_H

#include <string>
#include <vector>

namespace param_read_log {

struct sRead {
    int obj;
    std::string name;    // as the script asked for it
    const char* reader;  // "text", "integer", "float", "boolean", "time", "colour", "object", "list";
                         // "exists": only whether the note gives it (ParamExists)
};

struct sLog {
    std::vector<sRead> reads;                  // in the order first asked
    std::vector<std::string> questsFromNotes;  // quest variables a "$" value named
};

// True in a build that notes reads.
bool Available();

// Clears the log and turns it on.
void Start();

// Turns it off and gives what it noted since Start.
sLog Stop();

// Notes a read (a no-op while off or in a release build). REQUIRES: `reader`
// is one of the words above (a string literal).
void NoteRead(int obj, const char* name, const char* reader);
void NoteQuestFromNote(const char* name);

// While one lives, the reads made are noted as made with `reader`: a reader
// built on another one (the boolean reader asks the text reader) says
// which it is. Scopes nest; the outermost names the reader.
class ReaderScope {
public:
    explicit ReaderScope(const char* reader);
    ~ReaderScope();
    ReaderScope(const ReaderScope&) = delete;
    ReaderScope& operator=(const ReaderScope&) = delete;

private:
    const char* m_saved;
};

// The reader that NoteRead should note for a read of `own` kind: the
// outermost scope's, or `own`.
const char* ReaderFor(const char* own);

}  // namespace param_read_log

#endif
