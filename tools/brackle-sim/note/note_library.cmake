# brackle_note_library: the units of the module that "brackle-sim note"
# calls itself (the design-note parser, the parameter cache and the typed
# readers, with the host records and globals they rest on), so that the
# tool explains notes with the module's own code. The rest of the module
# reaches brackle-sim only by loading Brackle.so, as the engine does.
# (The host records' units, cScrStr and cMultiParm, also serve the simulated
# host, whose library does not carry them.) A unit that these come to need
# is added here; the link says which.
set(BRACKLE_NOTE_LIBRARY_UNITS
    host/exceptions.cpp
    host/multi_parm.cpp
    host/scr_str.cpp
    module/globals.cpp
    lib/notes/note_grammar.cpp
    lib/notes/detail/object_id_set.cpp
    lib/objects/object_names.cpp
    lib/notes/param_accessors.cpp
    lib/notes/param_cache.cpp
    lib/notes/param_cache_global.cpp
    lib/notes/param_read_log.cpp
    lib/notes/detail/param_map.cpp
    lib/notes/quest_values.cpp
    lib/text/text_convert.cpp
    lib/text/text_split.cpp)
list(TRANSFORM BRACKLE_NOTE_LIBRARY_UNITS PREPEND ${PROJECT_SOURCE_DIR}/)
add_library(brackle_note_library STATIC ${BRACKLE_NOTE_LIBRARY_UNITS})
target_include_directories(brackle_note_library PUBLIC ${PROJECT_SOURCE_DIR})
