# Turns a routine's Intel HEX image, as sdld6808 writes it, into a C++ header holding its bytes:
#   cmake -DIMAGE=x.ihx -DHEADER=x.h -DNAME=XRoutineImage -DORIGIN=0x81 -DSOURCE=x.asm -P ihx_to_header.cmake
# The bytes must run from ORIGIN without a gap or an overlap: the host downloads the image byte
# after byte, so a hole left by .ds or a misplaced .org would shift everything after it.
#
# The same script turns a listing's file of definitions into a header of constexpr values, so
# that the host uses the very numbers the routines are assembled with:
#   cmake -DINC=x.inc -DHEADER=x.h -DNAMESPACE=x -P ihx_to_header.cmake
# Each `NAME = value` line (a number, hex with 0x) becomes `kName` in namespace tarvo::NAMESPACE:
# a std::uint8_t where the value fits a byte, else a std::uint16_t.
cmake_minimum_required(VERSION 3.25)

function(require)
    foreach(required IN LISTS ARGN)
        if(NOT DEFINED ${required})
            message(FATAL_ERROR "ihx_to_header: ${required} is not set")
        endif()
    endforeach()
endfunction()

# The lines of `path` that hold something once what `comment` (a regex) finds to the line's end
# is cut and white space stripped, into `out`. Each must match `pattern`, or the build stops
# saying it is not `what`. Further arguments go to file(STRINGS).
function(meaningful_lines path comment pattern what out)
    file(STRINGS "${path}" lines ${ARGN})
    set(kept "")
    foreach(line IN LISTS lines)
        if(NOT comment STREQUAL "")
            string(REGEX REPLACE "${comment}.*$" "" line "${line}")
        endif()
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        if(NOT line MATCHES "${pattern}")
            message(FATAL_ERROR "${path}: not ${what}: ${line}")
        endif()
        list(APPEND kept "${line}")
    endforeach()
    set(${out} "${kept}" PARENT_SCOPE)
endfunction()

if(DEFINED INC)
    require(HEADER NAMESPACE)
    set(definition "^([A-Z][A-Z0-9_]*)[ \t]*=[ \t]*(0[xX][0-9A-Fa-f]+|[0-9]+)$")
    meaningful_lines("${INC}" ";" "${definition}" "a definition of a number" lines)
    set(symbols "")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "${definition}" line "${line}")
        set(symbol "${CMAKE_MATCH_1}")
        math(EXPR value "${CMAKE_MATCH_2}")
        if(value GREATER 65535)
            message(FATAL_ERROR "${INC}: ${symbol} does not fit 16 bits")
        endif()
        # REQUEST_SIZE -> kRequestSize
        string(TOLOWER "${symbol}" lower)
        string(REPLACE "_" ";" words "${lower}")
        set(name "k")
        foreach(word IN LISTS words)
            string(SUBSTRING "${word}" 0 1 initial)
            string(TOUPPER "${initial}" initial)
            string(SUBSTRING "${word}" 1 -1 rest)
            string(APPEND name "${initial}${rest}")
        endforeach()
        set(type "std::uint8_t")
        if(value GREATER 255)
            set(type "std::uint16_t")
        endif()
        math(EXPR shown "${value}" OUTPUT_FORMAT HEXADECIMAL)
        string(SUBSTRING "${shown}" 2 -1 digits)
        string(TOUPPER "${digits}" digits)
        set(shown "0x${digits}")
        string(APPEND symbols "inline constexpr ${type} ${name} = ${shown};  // ${symbol}\n")
    endforeach()
    get_filename_component(inc_name "${INC}" NAME)
    file(CONFIGURE OUTPUT "${HEADER}" @ONLY CONTENT
"#pragma once
// Generated at build time from routines/@inc_name@, the definitions the routines are
// assembled with: edit that file, not this one.

#include <cstdint>

namespace tarvo::@NAMESPACE@ {

@symbols@
}  // namespace tarvo::@NAMESPACE@
")
    return()
endif()

require(IMAGE HEADER NAME ORIGIN SOURCE)

math(EXPR next "${ORIGIN}")
set(bytes "")
set(count 0)
# NO_HEX_CONVERSION: file(STRINGS) would otherwise turn the records into binary by itself.
meaningful_lines("${IMAGE}" "" "^:([0-9A-Fa-f][0-9A-Fa-f])+$" "an Intel HEX record" records
                 NO_HEX_CONVERSION)
foreach(record IN LISTS records)
    string(SUBSTRING "${record}" 1 2 length_hex)
    string(SUBSTRING "${record}" 3 4 address_hex)
    string(SUBSTRING "${record}" 7 2 type_hex)
    math(EXPR length "0x${length_hex}")
    math(EXPR address "0x${address_hex}")
    math(EXPR type "0x${type_hex}")
    string(LENGTH "${record}" record_chars)
    math(EXPR expected_chars "11 + 2 * ${length}")
    if(NOT record_chars EQUAL expected_chars)
        message(FATAL_ERROR "${IMAGE}: a record's length does not match its count: ${record}")
    endif()

    # The checksum: all bytes of the record, its own included, add up to 0 modulo 256.
    math(EXPR last_byte "${record_chars} - 2")
    set(sum 0)
    foreach(at RANGE 1 ${last_byte} 2)
        string(SUBSTRING "${record}" ${at} 2 byte_hex)
        math(EXPR sum "(${sum} + 0x${byte_hex}) % 256")
    endforeach()
    if(NOT sum EQUAL 0)
        message(FATAL_ERROR "${IMAGE}: a record's checksum is wrong: ${record}")
    endif()

    if(type EQUAL 1)
        break()
    elseif(NOT type EQUAL 0)
        message(FATAL_ERROR "${IMAGE}: record type ${type} is not expected in a RAM routine")
    endif()
    if(length EQUAL 0)
        continue()
    endif()
    if(NOT address EQUAL next)
        math(EXPR next_hex "${next}" OUTPUT_FORMAT HEXADECIMAL)
        math(EXPR address_shown "${address}" OUTPUT_FORMAT HEXADECIMAL)
        message(FATAL_ERROR "${IMAGE}: the bytes at ${address_shown} do not follow on from "
                            "${next_hex}: the image must run without a gap from ${ORIGIN}")
    endif()
    math(EXPR data_end "9 + 2 * ${length} - 1")
    foreach(at RANGE 9 ${data_end} 2)
        string(SUBSTRING "${record}" ${at} 2 byte_hex)
        string(TOUPPER "${byte_hex}" byte_hex)
        math(EXPR column "${count} % 16")
        if(count GREATER 0)
            if(column EQUAL 0)
                string(APPEND bytes ",\n    ")
            else()
                string(APPEND bytes ", ")
            endif()
        endif()
        string(APPEND bytes "0x${byte_hex}")
        math(EXPR count "${count} + 1")
    endforeach()
    math(EXPR next "${next} + ${length}")
endforeach()

if(count EQUAL 0)
    message(FATAL_ERROR "${IMAGE}: no bytes")
endif()

get_filename_component(source_name "${SOURCE}" NAME)
string(REGEX REPLACE "^0[xX]" "$" origin_text "${ORIGIN}")
# CONFIGURE writes the header only when its text changes, so an unchanged image rebuilds nothing.
file(CONFIGURE OUTPUT "${HEADER}" @ONLY CONTENT
"#pragma once
// Generated at build time from routines/@source_name@ by sdas6808 and sdld6808: edit the
// listing, not this file. The bytes the host downloads from @origin_text@ on.

#include <array>
#include <cstdint>

namespace tarvo {

inline constexpr std::array<std::uint8_t, @count@> @NAME@{
    @bytes@};

}  // namespace tarvo
")
