# Checks that the build tree's bin/ holds the programs only. Installs the
# build tree into a scratch prefix and checks that the programs,
# the man pages (compressed) and the README are in place, that every file
# the installed README links to is installed beside it, that every installed
# page naming the README names the place where it is, that nothing meant for
# the package alone is installed, and that make uninstall's script removes
# exactly what was installed, by the list the install leaves: a file of
# someone else's is left, and so are the folders it stands in; and that
# make uninstall builds nothing.
# cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch prefix> -DSOURCE_DIR=<source tree>
#       -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "FAIL: cmake --install exits ${status}")
endif()

# The build tree's bin/ holds the programs of its list (programs.txt,
# "NAME KIND" a line) and nothing else.
if(NOT EXISTS ${BUILD_DIR}/programs.txt)
  message(FATAL_ERROR "FAIL: ${BUILD_DIR}/programs.txt, the list of the programs, is missing")
endif()
file(STRINGS ${BUILD_DIR}/programs.txt lines)
set(programs "")
foreach(line ${lines})
  if(NOT line MATCHES "^([^ ]+) (experiment|screen|tool)$")
    message(FATAL_ERROR "FAIL: ${BUILD_DIR}/programs.txt: '${line}' is not \"NAME KIND\"")
  endif()
  list(APPEND programs ${CMAKE_MATCH_1})
endforeach()
if(NOT programs)
  message(FATAL_ERROR "FAIL: ${BUILD_DIR}/programs.txt lists no program")
endif()
list(SORT programs)
file(GLOB built RELATIVE ${BUILD_DIR}/bin ${BUILD_DIR}/bin/*)
list(SORT built)
if(NOT built STREQUAL "${programs}")
  message(SEND_ERROR "FAIL: ${BUILD_DIR}/bin holds '${built}', not the programs alone")
endif()

set(readme share/doc/numcon/README.md)
set(missing "")
foreach(program ${programs})
  foreach(file bin/${program} share/man/man1/${program}.1.gz)
    if(NOT EXISTS ${PREFIX}/${file})
      list(APPEND missing ${file})
    endif()
  endforeach()
  if(EXISTS ${PREFIX}/share/man/man1/${program}.1.gz)
    execute_process(COMMAND gzip -dc ${PREFIX}/share/man/man1/${program}.1.gz OUTPUT_VARIABLE page)
    string(FIND "${page}" "${readme}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "FAIL: ${program}.1 does not name ${readme}")
    endif()
  endif()
endforeach()
foreach(file ${readme} share/doc/numcon/copyright share/doc/numcon/examples/t.6
             share/doc/numcon/examples/inp1.txt)
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "FAIL: not installed: ${missing}")
endif()

# Links and images of the README: ](target), other than web addresses and
# anchors, relative to the README's folder.
file(READ ${PREFIX}/${readme} text)
string(REGEX MATCHALL "\\]\\([^)]+\\)" links "${text}")
foreach(link ${links})
  string(REGEX REPLACE "^\\]\\(([^) ]+).*\\)$" "\\1" target "${link}")
  if(NOT target MATCHES "^(https?:|mailto:|#)" AND NOT EXISTS ${PREFIX}/share/doc/numcon/${target})
    message(SEND_ERROR "FAIL: the installed README links to ${target}, which is not installed")
  endif()
endforeach()

if(EXISTS ${PREFIX}/share/lintian)
  message(SEND_ERROR "FAIL: make install puts the package's lintian overrides into share/lintian")
endif()

# Uninstall, with a file of someone else's in bin/ and in the project's doc folder.
file(WRITE ${PREFIX}/bin/other "not ours\n")
file(WRITE ${PREFIX}/share/doc/numcon/notes.txt "not ours\n")
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
execute_process(COMMAND ${CMAKE_COMMAND} -DPREFIX=${PREFIX} -P ${SOURCE_DIR}/cmake/Uninstall.cmake
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "FAIL: the uninstall script exits ${status}")
endif()
file(GLOB_RECURSE left RELATIVE ${PREFIX} ${PREFIX}/*)
if(NOT left STREQUAL "bin/other;share/doc/numcon/notes.txt")
  message(SEND_ERROR "FAIL: after uninstall the prefix holds '${left}', "
                     "expected only bin/other and share/doc/numcon/notes.txt")
endif()
foreach(dir share/doc/numcon/examples share/doc/numcon/docs)
  if(EXISTS ${PREFIX}/${dir})
    message(SEND_ERROR "FAIL: uninstall leaves the empty folder ${dir}")
  endif()
endforeach()
file(REMOVE ${PREFIX}/share/doc/numcon/notes.txt)
execute_process(COMMAND ${CMAKE_COMMAND} -DPREFIX=${PREFIX} -P ${SOURCE_DIR}/cmake/Uninstall.cmake
                RESULT_VARIABLE status OUTPUT_VARIABLE said)
if(EXISTS ${PREFIX}/share/doc/numcon OR NOT EXISTS ${PREFIX}/bin/other)
  message(SEND_ERROR "FAIL: a second uninstall leaves share/doc/numcon or removes bin/other")
endif()
if(NOT said MATCHES "nothing of numcon is installed under ${PREFIX}")
  message(SEND_ERROR "FAIL: an uninstall where nothing is installed says '${said}'")
endif()

# make uninstall builds nothing: with a build tree that does not exist it
# removes an installation all the same, and leaves no tree behind.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
set(no_tree ${PREFIX}-no-build-tree)
execute_process(COMMAND make -s -C ${SOURCE_DIR} uninstall PREFIX=${PREFIX} BUILD=${no_tree}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
file(GLOB_RECURSE left RELATIVE ${PREFIX} ${PREFIX}/*)
if(NOT status EQUAL 0 OR EXISTS ${no_tree} OR NOT left STREQUAL "bin/other")
  message(SEND_ERROR "FAIL: make uninstall without a build tree exits ${status} (${errors}), "
                     "leaves '${left}' or makes ${no_tree}")
endif()
file(REMOVE_RECURSE ${PREFIX} ${no_tree})
