# Turns a routine's Intel HEX image, as sdld6808 writes it, into a C++ header holding its bytes:
#   cmake -DIMAGE=x.ihx -DHEADER=x.h -DNAME=XRoutineImage -DORIGIN=0x81 -DSOURCE=x.asm -P ihx_to_header.cmake
# The bytes must run from ORIGIN without a gap or an overlap: the host downloads the image byte
# after byte, so a hole left by .ds or a misplaced .org would shift everything after it.
cmake_minimum_required(VERSION 3.25)

foreach(required IMAGE HEADER NAME ORIGIN SOURCE)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "ihx_to_header: ${required} is not set")
    endif()
endforeach()

math(EXPR next "${ORIGIN}")
set(bytes "")
set(count 0)
# NO_HEX_CONVERSION: file(STRINGS) would otherwise turn the records into binary by itself.
file(STRINGS "${IMAGE}" records NO_HEX_CONVERSION)
foreach(record IN LISTS records)
    string(STRIP "${record}" record)
    if(record STREQUAL "")
        continue()
    endif()
    if(NOT record MATCHES "^:([0-9A-Fa-f][0-9A-Fa-f])+$")
        message(FATAL_ERROR "${IMAGE}: not an Intel HEX record: ${record}")
    endif()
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
