# make uninstall: removes from PREFIX exactly the files that installing
# this build tree there puts in place. The list comes from a fresh install
# into a scratch folder (DESTDIR), not from the manifest of the last
# install, which may have gone to another prefix. Folders are removed only
# where they are the project's own (share/doc/numcon) and left empty.
# cmake -DBUILD_DIR=<build tree> -DPREFIX=<absolute prefix> -P Uninstall.cmake
if(NOT IS_ABSOLUTE "${PREFIX}")
  message(FATAL_ERROR "uninstall: PREFIX must be an absolute path, not '${PREFIX}'")
endif()
string(RANDOM LENGTH 8 tag)
set(stage ${BUILD_DIR}/uninstall-stage-${tag})
file(REMOVE_RECURSE ${stage})
set(ENV{DESTDIR} ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
unset(ENV{DESTDIR})
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE ${stage})
  message(FATAL_ERROR "uninstall: the list of installed files could not be made")
endif()

file(GLOB_RECURSE staged RELATIVE ${stage}${PREFIX} ${stage}${PREFIX}/*)
list(SORT staged)
foreach(file ${staged})
  if(EXISTS ${PREFIX}/${file} OR IS_SYMLINK ${PREFIX}/${file})
    file(REMOVE ${PREFIX}/${file})
    message(STATUS "removed ${PREFIX}/${file}")
  endif()
endforeach()
file(REMOVE_RECURSE ${stage})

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
