// Who reads brackle-sim's words: a person at the command line, or a
// designer on the web page, where a command line's words (its version line,
// its exit status, its options such as "--mission FILE") do not apply.
// Every producer of shown text takes this one flag, so the run, the note
// explainer and the page agree on which wording they are in.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_WORDING_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_WORDING_H

namespace brackle_sim {

enum class Wording { kCommandLine, kPage };

// The note explainer's name for the same flag.
using NoteWording = Wording;

}  // namespace brackle_sim

#endif
