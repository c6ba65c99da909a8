# What make install puts under PREFIX, and the Debian package under /usr:
# the programs, their man pages (compressed, as Debian wants them, with no
# time stamp in the gzip header), the README with the examples, the chart
# and the notes it links to (at the same relative paths, so that its links
# hold), the copyright and the changelog. Last comes the list of what was
# installed, which make uninstall reads; the package leaves it out (dpkg
# keeps its own list).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(package_dir ${CMAKE_BINARY_DIR}/package)

# The Maintainer field: the role that maintains the package and the address
# the project's commits are made under (-DCPACK_PACKAGE_CONTACT=... for
# another one).
set(CPACK_PACKAGE_CONTACT "numcon developers <maintainers@users.noreply.c-seed-e75e31d1.example>"
    CACHE STRING "The package's maintainer, name and address")
install(TARGETS ${numcon_programs} RUNTIME DESTINATION bin)

# The changelog's date is the date of the commit built (or of
# SOURCE_DATE_EPOCH, or of the top CMakeLists.txt in a tree without git),
# so that two builds of one commit give the same bytes.
# (string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time when it is set.)
set(date_format "%a, %d %b %Y %H:%M:%S +0000")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP changelog_date ${date_format} UTC)
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_status ERROR_QUIET)
  if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    string(TIMESTAMP changelog_date ${date_format} UTC)
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt changelog_date ${date_format} UTC)
  endif()
endif()
configure_file(cmake/package/changelog.in ${package_dir}/changelog @ONLY)

file(GLOB man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
set(compressed_pages)
foreach(page ${man_pages})
  get_filename_component(name ${page} NAME)
  list(APPEND compressed_pages ${package_dir}/man/${name}.gz)
  add_custom_command(OUTPUT ${package_dir}/man/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}/man
                     COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${page} > ${package_dir}/man/${name}.gz
                     DEPENDS ${page} VERBATIM)
endforeach()
add_custom_command(OUTPUT ${package_dir}/changelog.gz
                   COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${package_dir}/changelog > ${package_dir}/changelog.gz
                   DEPENDS ${package_dir}/changelog VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${compressed_pages} ${package_dir}/changelog.gz)

install(FILES ${compressed_pages} DESTINATION share/man/man1)
install(FILES README.md ${package_dir}/changelog.gz cmake/package/copyright
        DESTINATION share/doc/numcon)
install(DIRECTORY examples DESTINATION share/doc/numcon)
install(FILES docs/expreport-examples.svg DESTINATION share/doc/numcon/docs)
install(FILES bench/README.md DESTINATION share/doc/numcon/bench)

# A stripped installation (the package's) leaves out the compilers'
# identification too, which nothing reads.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${numcon_programs})
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\"
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"objcopy fails on bin/\${program}\")
      endif()
    endforeach()
  endif()")

# The list of installed files, relative to PREFIX, in a component of its
# own that the package does not take.
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(receipt share/doc/numcon/installed-files)
  set(lines "")
  foreach(file ${CMAKE_INSTALL_MANIFEST_FILES})
    file(RELATIVE_PATH relative "${root}" "${file}")
    string(APPEND lines "${relative}\n")
  endforeach()
  string(APPEND lines "${receipt}\n")
  file(WRITE "${root}/${receipt}" "${lines}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${root}/${receipt}")
]] COMPONENT receipt)
