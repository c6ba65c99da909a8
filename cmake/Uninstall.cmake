# make uninstall: removes from PREFIX exactly the files that make install
# put there, by the list it left in PREFIX (share/doc/numcon/installed-
# files), so that nothing needs to be built first and another build tree
# or version removes what was really installed. Folders are removed only
# where they are the project's own (share/doc/numcon) and left empty.
# cmake -DPREFIX=<absolute prefix> -P Uninstall.cmake
if(NOT IS_ABSOLUTE "${PREFIX}")
  message(FATAL_ERROR "uninstall: PREFIX must be an absolute path, not '${PREFIX}'")
endif()
set(receipt ${PREFIX}/share/doc/numcon/installed-files)
set(installed "")
if(EXISTS ${receipt})
  file(STRINGS ${receipt} installed)
else()
  message(STATUS "uninstall: nothing of numcon is installed under ${PREFIX} (no ${receipt})")
endif()
foreach(file ${installed})
  # Only paths below PREFIX: the list is a file anyone with write access
  # there could have changed.
  if(IS_ABSOLUTE "${file}" OR file MATCHES "(^|/)\\.\\.(/|$)")
    message(WARNING "uninstall: ${receipt} names '${file}', which is not below PREFIX: left")
  elseif(EXISTS ${PREFIX}/${file} OR IS_SYMLINK ${PREFIX}/${file})
    file(REMOVE ${PREFIX}/${file})
    message(STATUS "removed ${PREFIX}/${file}")
  endif()
endforeach()

# The project's own folders, deepest first, where nothing else is left.
file(GLOB_RECURSE own LIST_DIRECTORIES true ${PREFIX}/share/doc/numcon/*)
list(APPEND own ${PREFIX}/share/doc/numcon)
list(SORT own)
list(REVERSE own)
foreach(dir ${own})
  if(IS_DIRECTORY ${dir} AND NOT IS_SYMLINK ${dir})
    file(GLOB left ${dir}/*)
    if(NOT left)
      file(REMOVE_RECURSE ${dir})
    endif()
  endif()
endforeach()
