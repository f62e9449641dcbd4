# Writes OUT: the names defined in LIBRARIES (a list of static libraries)
# that match the extended regular expressions NAMES (a list), family after
# family in the order given, one a line: the linker's symbol ordering file.
# Run with `cmake -P`; NM is the binutils nm.
foreach(var NM NAMES OUT LIBRARIES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "start_up_order.cmake: ${var} not given")
  endif()
endforeach()
set(names "")
foreach(family ${NAMES})
  foreach(library ${LIBRARIES})
    execute_process(
      COMMAND ${NM} --defined-only --just-symbols ${library}
      COMMAND grep -E "${family}"
      OUTPUT_VARIABLE found)
    string(APPEND names "${found}")
  endforeach()
endforeach()
if(names STREQUAL "")
  message(FATAL_ERROR "start_up_order.cmake: no names matched in ${LIBRARIES}")
endif()
# Written only when it changed, so that an unchanged list relinks nothing.
set(previous "")
if(EXISTS ${OUT})
  file(READ ${OUT} previous)
endif()
if(NOT previous STREQUAL names)
  file(WRITE ${OUT} "${names}")
endif()
