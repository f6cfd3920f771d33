// Property checks shared by the libFuzzer targets (tests/fuzz/) and the
// GoogleTest replay of their corpus and of every input a fuzzer found
// (tests/fuzz_replay_test.cpp). Each takes one raw input and returns what
// it found wrong, one line per violation; an empty text means every
// property held. Each runs in a fresh simulated host and also requires its
// ledger to balance afterwards.
//
// The checks compare the module with small reference readings of the same
// rules written independently here, and test round trips:
//   NoteGrammar  strqsep and cParamCache::Parse against the grammar;
//   NoteEdit     GetParam... against the note search; a value written by
//                SetParamString/Int/Float reads back unchanged through
//                GetParam... and Parse; the rest of the note parses as before;
//   TextConvert  strtotime, strtocolor, strsep;
//   TextOutput   CalcTextTime, and DisplayPrintf's shown text and time;
//   MultiParm    cMultiParm built from text: kind, conversions, round trips;
//   PeReader     the PE reader on any bytes (tests/support/pe_fuzz_check.cpp).
#ifndef BRACKLE_TESTS_SUPPORT_FUZZ_CHECKS_H
#define BRACKLE_TESTS_SUPPORT_FUZZ_CHECKS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

std::string NoteGrammar(const uint8_t* data, size_t size);
std::string NoteEdit(const uint8_t* data, size_t size);
std::string TextConvert(const uint8_t* data, size_t size);
std::string TextOutput(const uint8_t* data, size_t size);
std::string MultiParm(const uint8_t* data, size_t size);
std::string PeReader(const uint8_t* data, size_t size);

// The check of a fuzz target by its name ("note_grammar", ...), or null.
typedef std::string (*tCheck)(const uint8_t* data, size_t size);
tCheck CheckNamed(const std::string& target);

}  // namespace fuzzcheck

#endif
