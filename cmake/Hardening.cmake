# The hardening that Debian's dpkg-buildflags gives a package
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all): fortified C library calls,
# the stack protector, format checks, full RELRO with immediate binding
# and position-independent executables, as hardening-check verifies them, in every build that is not a
# sanitizer or fuzz build (those bring checks of their own). The static
# experiment programs are linked as static PIE: relocated by themselves
# at start, with no loader, so that they still start with no descriptor
# free; and RELRO and the stack protector hold there too.
option(HARDEN "Build with the hardening flags of a Debian package" ON)
set(numcon_static_link -static)
if(HARDEN AND NOT SANITIZE AND NOT FUZZ)
  # The fortified calls need the optimizer; a Debug build goes without.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Newer releases add the stack clash protection, and the control-flow
  # protection of the processor where it has one (x86-64's CET marks,
  # aarch64's branch protection).
  include(CheckCXXCompilerFlag)
  foreach(flag -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
    string(MAKE_C_IDENTIFIER "has${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  # A cross build links everything statically (cmake/cross.cmake), which
  # excludes the position-independent form.
  # A static program says so by its property NUMCON_STATIC and links with
  # numcon_static_link, which then must not be followed by -pie.
  if(NOT CMAKE_CROSSCOMPILING)
    add_compile_options(-fPIE)
    add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:NUMCON_STATIC>>>:-pie>")
    set(numcon_static_link -static-pie)
  endif()
endif()
