# The symbols that the measure forms built with extra instructions define:
# only data (the form tables) may be global; a global or weak function
# (an inline function of a header, compiled out of line with the form's
# instructions) fails, with its name. forms.h says why.
#   cmake -DNM=nm -DOBJECTS="a.o;b.o" -P form_symbols.cmake
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} --defined-only -C ${object}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REGEX MATCHALL "[^\n]* [TWVuiI] [^\n]*" shared "${symbols}")
  if(shared)
    list(JOIN shared "\n  " lines)
    message(FATAL_ERROR "${object} defines functions visible outside it:\n  ${lines}")
  endif()
endforeach()
