# What the core's build shares with python/setup.py, which reads the same core.json: the sources
# of calc/ and horn/, the flags that keep the arithmetic exact, and the compile checks of the
# standard library (checks/).
set(VARNOKE_CORE_DESCRIPTION_FILE "${CMAKE_CURRENT_LIST_DIR}/core.json")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${VARNOKE_CORE_DESCRIPTION_FILE}")
file(READ "${VARNOKE_CORE_DESCRIPTION_FILE}" VARNOKE_CORE_DESCRIPTION)

# varnoke_core_list(OUT KEY...): the list of strings at KEY... in core.json.
function(varnoke_core_list out)
    string(JSON count LENGTH "${VARNOKE_CORE_DESCRIPTION}" ${ARGN})
    set(items "")
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            string(JSON item GET "${VARNOKE_CORE_DESCRIPTION}" ${ARGN} ${index})
            list(APPEND items "${item}")
        endforeach()
    endif()
    set(${out} "${items}" PARENT_SCOPE)
endfunction()

# The digits shown depend on every operation being rounded on its own: no fused multiply-add,
# no x87 extended precision, no fast-math reassociation. Every target that computes digits, or
# checks them step by step, links this.
add_library(varnoke_exact_arithmetic INTERFACE)
add_library(Varnoke::exact_arithmetic ALIAS varnoke_exact_arithmetic)
if(MSVC)
    varnoke_core_list(exact_flags exact_arithmetic msvc)
else()
    varnoke_core_list(exact_flags exact_arithmetic other)
    # WebAssembly has 4-byte pointers but no x87 and no such flags: its doubles are IEEE already.
    if(NOT EMSCRIPTEN AND (CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$"
       OR CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "86"))
        varnoke_core_list(x86_flags exact_arithmetic other_x86_32)
        list(APPEND exact_flags ${x86_flags})
    endif()
endif()
target_compile_options(varnoke_exact_arithmetic INTERFACE ${exact_flags})

# varnoke_core_check(NAME RESULT): whether checks/<the file core.json names for NAME> compiles
# as C++20, in RESULT (cached, as check_cxx_source_compiles does).
include(CheckCXXSourceCompiles)
function(varnoke_core_check name result)
    string(JSON file GET "${VARNOKE_CORE_DESCRIPTION}" checks ${name})
    file(READ "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/checks/${file}" source)
    set(CMAKE_REQUIRED_FLAGS "-std=c++20")
    if(MSVC)
        set(CMAKE_REQUIRED_FLAGS "/std:c++20")
    endif()
    check_cxx_source_compiles("${source}" ${result})
    set(${result} "${${result}}" PARENT_SCOPE)
endfunction()
