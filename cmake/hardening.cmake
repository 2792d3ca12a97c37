# The hardening that a Debian build has: position-independent executables, a stack protector,
# fortified libc calls when optimising, and a read-only relocation table bound at start; and
# the stack clash and control-flow protection that hardening-check asks for too. Flags
# that the environment already gives (dpkg-buildflags, as Debian's builders export them) are not
# added twice.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

string(TOUPPER "${CMAKE_BUILD_TYPE}" hgs_build_type)
set(hgs_compile_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${hgs_build_type}}")
set(hgs_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}")

if(NOT hgs_compile_flags MATCHES "-f(no-)?stack-protector")
    add_compile_options(-fstack-protector-strong)
endif()
# Stack clash protection and control-flow protection, where the compiler has them.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "HGS_HAS${flag}" hgs_has_flag)
    check_cxx_compiler_flag(${flag} ${hgs_has_flag})
    if(${hgs_has_flag} AND NOT hgs_compile_flags MATCHES "${flag}")
        add_compile_options(${flag})
    endif()
endforeach()
# Fortified calls need the optimiser, and the sanitizers check those calls themselves.
if(NOT hgs_compile_flags MATCHES "_FORTIFY_SOURCE" AND NOT HGS_SANITIZE)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
if(NOT hgs_link_flags MATCHES "-z,relro|-z relro")
    add_link_options(LINKER:-z,relro)
endif()
if(NOT hgs_link_flags MATCHES "-z,now|-z now")
    add_link_options(LINKER:-z,now)
endif()
