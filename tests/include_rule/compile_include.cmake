# Compiles a one-line file of the folder FOLDER that includes HEADER, with INCLUDES (joined by
# "|"): the include directories of the library whose sources FOLDER holds. EXPECT is
# "compiles", or "refused": the compiler did not find HEADER, which is how a wrong-way include
# fails the build (any other error would not show the rule at work).
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags)
foreach(dir IN LISTS includes)
    list(APPEND flags "-I${dir}")
endforeach()
set(source ${WORK}/${FOLDER}/include_probe.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${source}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(EXPECT STREQUAL "compiles")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${FOLDER}/ may include ${HEADER}, but it did not compile:\n${output}")
    endif()
elseif(EXPECT STREQUAL "refused")
    if(result EQUAL 0)
        message(FATAL_ERROR "${FOLDER}/ included ${HEADER}, which its library does not link")
    endif()
    string(FIND "${output}" "${HEADER}: No such file" gcc_says)
    string(FIND "${output}" "'${HEADER}' file not found" clang_says)
    if(gcc_says EQUAL -1 AND clang_says EQUAL -1)
        message(FATAL_ERROR "${FOLDER}/ with ${HEADER} failed, but not for want of the header:\n"
                            "${output}")
    endif()
else()
    message(FATAL_ERROR "EXPECT is compiles or refused, not '${EXPECT}'")
endif()
