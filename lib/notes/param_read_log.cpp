/*
 * Collects reads and quest names in one shared log between Start and Stop, searching it linearly
 * before each append so that first-asked order survives. NoteRead stores the reader it is given
 * and doesn't consult the open scopes, so a caller must pass its word through ReaderFor first.
 */
#include "lib/notes/param_read_log.h"

#include <algorithm>

#include "host/engine_text.h"

namespace param_read_log {

namespace {

#ifndef NDEBUG
bool g_on = false;
sLog g_log;
#endif
const char* g_scopeReader = nullptr;

}  // namespace

bool Available() {
#ifndef NDEBUG
    return true;
#else
    return false;
#endif
}

void Start() {
#ifndef NDEBUG
    g_log = sLog{};
    g_on = true;
#endif
}

sLog Stop() {
#ifndef NDEBUG
    g_on = false;
    sLog taken = std::move(g_log);
    // A moved-from log has unspecified contents; this empties it.
    g_log = sLog{};
    return taken;
#else
    return sLog{};
#endif
}

void NoteRead(int obj, const char* name, const char* reader) {
#ifndef NDEBUG
    if (!g_on || name == nullptr) return;
    const bool seen = std::any_of(g_log.reads.begin(), g_log.reads.end(), [&](const sRead& each) {
        // Names compare by content, readers by address.
        return each.obj == obj && each.reader == reader && each.name == name;
    });
    if (!seen) g_log.reads.push_back(sRead{obj, name, reader});
#else
    (void)obj;
    (void)name;
    (void)reader;
#endif
}

void NoteQuestFromNote(const char* name) {
#ifndef NDEBUG
    if (!g_on || name == nullptr) return;
    if (std::find(g_log.questsFromNotes.begin(), g_log.questsFromNotes.end(), name) == g_log.questsFromNotes.end()) {
        g_log.questsFromNotes.push_back(name);
    }
#else
    (void)name;
#endif
}

ReaderScope::ReaderScope(const char* reader) : m_saved(g_scopeReader) {
    // With "text" opened inside "boolean", the inner scope saves and restores "boolean"; the outer
    // one restores null.
    if (g_scopeReader == nullptr) g_scopeReader = reader;
}

ReaderScope::~ReaderScope() { g_scopeReader = m_saved; }

const char* ReaderFor(const char* own) { return g_scopeReader != nullptr ? g_scopeReader : own; }

}  // namespace param_read_log
