# check_link_closure(TARGET ALLOWED...): stops the configuration when
# TARGET links, directly or through the libraries it links, anything that
# is not among ALLOWED. A pure library says what it may reach this way, so
# that a change that makes it reach the platform layer (textio) or the
# programs' driver fails at once, with the way it gets there, rather than
# linking quietly. Call it once every library in the closure is defined.
function(check_link_closure target)
  set(allowed ${ARGN})
  set(todo ${target})
  set(seen ${target})
  while(todo)
    list(POP_FRONT todo current)
    set(links "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(more ${current} ${property})
      if(more)
        list(APPEND links ${more})
      endif()
    endforeach()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      if(NOT link IN_LIST allowed)
        message(FATAL_ERROR "${target} links ${link} (through ${current}); it may link only: ${allowed}")
      endif()
      if(TARGET ${link})
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
endfunction()
