# The Debian package (make package): CPack's DEB generator over what
# make install installs, under /usr. Man pages and the changelog are
# compressed as Debian wants them, with no time stamp in the gzip header,
# and the dependencies come from dpkg-shlibdeps (the terminfo library of
# the screen programs; the experiment programs are static). The lintian
# overrides go into the package only, never into a make install.
find_program(GZIP_EXECUTABLE gzip REQUIRED)

# The Maintainer field: the role that maintains the package and the address
# the project's commits are made under (-DCPACK_PACKAGE_CONTACT=... for
# another one).
set(CPACK_PACKAGE_CONTACT "numcon developers <maintainers@users.noreply.c-seed-e75e31d1.example>"
    CACHE STRING "The package's maintainer, name and address")
set(package_dir ${CMAKE_BINARY_DIR}/package)

# The man pages and the changelog, compressed at build time.
file(GLOB man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
configure_file(cmake/package/changelog.in ${package_dir}/changelog @ONLY)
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
# The README beside the man pages, with the bundled examples it names, the
# chart it shows and the benchmarks' notes it links to (at the same
# relative paths, so that its links hold).
install(FILES README.md ${package_dir}/changelog.gz cmake/package/copyright
        DESTINATION share/doc/numcon)
install(DIRECTORY examples DESTINATION share/doc/numcon)
install(FILES docs/expreport-examples.svg DESTINATION share/doc/numcon/docs)
install(FILES bench/README.md DESTINATION share/doc/numcon/bench)

# CPack runs this script in its own installation only: the overrides.
set(lintian_script ${package_dir}/lintian-overrides.cmake)
file(WRITE ${lintian_script}
     "file(INSTALL DESTINATION \"\${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides\"\n"
     "     TYPE FILE RENAME numcon\n"
     "     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ\n"
     "     FILES \"${PROJECT_SOURCE_DIR}/cmake/package/lintian-overrides\")\n")
set(CPACK_INSTALL_SCRIPTS ${lintian_script})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME numcon)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console programs for numerical experiments")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Six small text-console programs: the smallest nonzero step of readings from\n\
a file (minstep) or of values typed at the keyboard (deltamin), and four\n\
experiments that average per-case counts over test sets (subrounds,\n\
pairhalf, pairdiv, pairscan). All of them compute in a binary floating-point\n\
type of 40 significant bits whose arithmetic is reproduced to the bit, and\n\
print their figures to the byte. With a calculator over that arithmetic\n\
(realcalc), a writer of reproducible test sets (gentests) and a report of\n\
the four experiments over a folder as a table, CSV and chart (expreport).")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE package_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE arch_status)
if(NOT arch_status EQUAL 0 OR NOT package_arch)
  set(package_arch amd64)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${package_arch})
set(CPACK_DEBIAN_FILE_NAME numcon_${PROJECT_VERSION}_${package_arch}.deb)
# make package tells where the package is.
file(WRITE ${CMAKE_BINARY_DIR}/package-path.txt ${CMAKE_BINARY_DIR}/${CPACK_DEBIAN_FILE_NAME}\n)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# expreport --svg draws its chart with gnuplot.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS gnuplot-nox)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
