# The Debian package (make package), configured only when a package is
# built (-DPACKAGE=ON): CPack's DEB generator over what make install
# installs (cmake/Install.cmake), under /usr, without the list of installed
# files that make uninstall reads. The dependencies come from
# dpkg-shlibdeps (the terminfo library of the screen programs; the
# experiment programs are static). The lintian overrides go into the
# package only, never into a make install. (package_dir: Install.cmake.)

# The lintian overrides: the notes of cmake/package/lintian-overrides and
# one line for each experiment program. CPack runs the script below in its
# own installation only.
file(READ ${PROJECT_SOURCE_DIR}/cmake/package/lintian-overrides overrides)
foreach(program ${numcon_experiment_programs})
  string(APPEND overrides "numcon: shared-library-lacks-prerequisites [usr/bin/${program}]\n")
endforeach()
file(WRITE ${package_dir}/lintian-overrides "${overrides}")
set(lintian_script ${package_dir}/lintian-overrides.cmake)
file(WRITE ${lintian_script}
     "file(INSTALL DESTINATION \"\${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides\"\n"
     "     TYPE FILE RENAME numcon\n"
     "     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ\n"
     "     FILES \"${package_dir}/lintian-overrides\")\n")
set(CPACK_INSTALL_SCRIPTS ${lintian_script})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME numcon)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console programs for numerical experiments")
# The long description: what the programs share, then each program of the
# list with the one line of its man page's NAME section.
set(description "Text-console programs for numerical experiments, with the tools around\n\
them. All of them compute in a binary floating-point type of 40\n\
significant bits whose arithmetic is reproduced to the bit, and print\n\
their figures to the byte.\n\n")
foreach(program ${numcon_programs})
  file(STRINGS ${PROJECT_SOURCE_DIR}/man/${program}.1 summary REGEX "^${program} \\\\- ")
  if(NOT summary)
    message(FATAL_ERROR "man/${program}.1 has no NAME line '${program} \\- ...'")
  endif()
  string(REPLACE "\\-" "-" summary "${summary}")
  string(APPEND description "  ${summary}\n")
endforeach()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${description}")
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
# The package takes every component but the list of installed files.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};numcon;Unspecified;/")
include(CPack)
