# What every C++ target of the project builds with, shared by the project's
# own build, the analysis's and the benchmark's: the flags target, the
# support core and the rounding code.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(QUILLAN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# The project's own test and check builds: warnings are errors there, and a
# small module gives the tests a way into the native code. A user's build
# stays free of both, so that a newer compiler's new warning cannot stop it.
option(QUILLAN_TESTING "Treat warnings as errors and build the test-only module" OFF)

cmake_path(SET quillan_sources NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../src")

# Multiplications and additions are never fused into one rounding, which
# would change float results away from the interpreter's.
add_library(quillan_flags INTERFACE)
if(MSVC)
    target_compile_options(quillan_flags INTERFACE /W4 /permissive- /fp:precise)
    if(QUILLAN_TESTING)
        target_compile_options(quillan_flags INTERFACE /WX)
    endif()
else()
    target_compile_options(quillan_flags INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
        -Wnon-virtual-dtor -Woverloaded-virtual -ffp-contract=off)
    if(QUILLAN_TESTING)
        target_compile_options(quillan_flags INTERFACE -Werror)
    endif()
endif()

if(QUILLAN_SANITIZE)
    target_compile_options(quillan_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                                   -fno-omit-frame-pointer)
    target_link_options(quillan_flags INTERFACE -fsanitize=address,undefined)
endif()

# The interpreter's two-decimal rounding, compiled once for every module that
# rounds money: the strategy, the test module, the odds solver and the
# benchmark's floor.
add_library(quillan_rounding OBJECT ${quillan_sources}/strategy/rounding.cpp)
set_target_properties(quillan_rounding PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(quillan_rounding PUBLIC ${quillan_sources})
target_link_libraries(quillan_rounding PUBLIC quillan_flags)

# The support every native module is written with: references, the one
# exception type and its boundary, the binder of a call's arguments, interned
# strings, iteration. Every native target links it, for its code and for the
# include folder and the interpreter's headers it brings. The module frame
# (loading a host module, its names, its functions) is the plug-in's own and
# stays out of it.
add_library(quillan_support_core STATIC
    ${quillan_sources}/support/binder.cpp
    ${quillan_sources}/support/interned.cpp
    ${quillan_sources}/support/iteration.cpp)
set_target_properties(quillan_support_core PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(quillan_support_core PUBLIC ${quillan_sources})
target_link_libraries(quillan_support_core PUBLIC Python::Module quillan_flags)
