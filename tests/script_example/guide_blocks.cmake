# The one reading of a guide page's marked code blocks, for the scripts that
# build what the guide shows: a marker line "<!-- KIND: PATH -->" (KIND
# "file" or "append to"), then a fenced block, whose text runs from the line
# after its opening fence to its closing fence.
#
# guide_next_block(PAGE_VAR MARKER GUIDE NAME_VAR CODE_VAR)
#   Finds the next block after MARKER ("<!-- file: ") in the text held by
#   PAGE_VAR, sets NAME_VAR to the marker's PATH and CODE_VAR to the block's
#   text, and leaves PAGE_VAR holding the text after the block. NAME_VAR is
#   empty when no marker is left. Fails, naming GUIDE, when a marker has no
#   block after it or the block is not closed.
function(guide_next_block page_var marker guide name_var code_var)
  set(page "${${page_var}}")
  string(FIND "${page}" "${marker}" at)
  if(at EQUAL -1)
    set(${name_var} "" PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "${marker}" marker_length)
  math(EXPR name_start "${at} + ${marker_length}")
  string(SUBSTRING "${page}" ${name_start} -1 page)
  string(FIND "${page}" " -->" name_end)
  string(SUBSTRING "${page}" 0 ${name_end} name)
  string(FIND "${page}" "\n```" fence)
  if(fence EQUAL -1)
    message(FATAL_ERROR "${guide}: the marker for ${name} has no code block after it")
  endif()
  math(EXPR after_fence "${fence} + 4")
  string(SUBSTRING "${page}" ${after_fence} -1 page)
  string(FIND "${page}" "\n" line_end)
  math(EXPR code_start "${line_end} + 1")
  string(SUBSTRING "${page}" ${code_start} -1 page)
  string(FIND "${page}" "```" closing)
  if(closing EQUAL -1)
    message(FATAL_ERROR "${guide}: the code block of ${name} is not closed")
  endif()
  string(SUBSTRING "${page}" 0 ${closing} code)
  string(SUBSTRING "${page}" ${closing} -1 page)
  set(${page_var} "${page}" PARENT_SCOPE)
  set(${name_var} "${name}" PARENT_SCOPE)
  set(${code_var} "${code}" PARENT_SCOPE)
endfunction()
