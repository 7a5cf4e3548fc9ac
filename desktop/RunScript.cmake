# Runs the host on a script twice and passes when both runs exit 0, the output names the scenes in
# order and prints no device or order id in clear, and both runs sent the same requests (one seed, one
# script, one log). CTest's own output check
# would ignore the exit code, hence this wrapper.
#   cmake -DHOST=... -DSCRIPT=... -DSCENES=A,B,C -P RunScript.cmake
function(run_host out_var)
    execute_process(COMMAND ${HOST} --script ${SCRIPT} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE errors TIMEOUT 60)
    message("${output}${errors}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "qor-desktop exited with ${status}")
    endif()
    set(hex "[0-9a-fA-F]")
    if("${output}${errors}" MATCHES "${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}-")
        message(FATAL_ERROR "an identifier was printed in clear: ${CMAKE_MATCH_0}...")
    endif()
    set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

function(request_lines text out_var)
    string(REGEX MATCHALL "request api [^\n]*" lines "${text}")
    set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

run_host(first)
set(rest "${first}")
string(REPLACE "," ";" SCENES "${SCENES}")
foreach(scene IN LISTS SCENES)
    string(FIND "${rest}" "scene ${scene}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "no 'scene ${scene}' after the scenes before it")
    endif()
    string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()

run_host(second)
request_lines("${first}" first_requests)
request_lines("${second}" second_requests)
if(NOT first_requests STREQUAL second_requests)
    message(FATAL_ERROR "the two runs sent different requests")
endif()
