# Runs the host on a script and passes when it exits 0 and its output names the scenes in order. CTest's
# own output check would ignore the exit code, hence this wrapper.
#   cmake -DHOST=... -DSCRIPT=... -DSCENES=A,B,C -P RunScript.cmake
execute_process(COMMAND ${HOST} --script ${SCRIPT} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE errors TIMEOUT 60)
message("${output}${errors}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "qor-desktop exited with ${status}")
endif()
set(rest "${output}")
string(REPLACE "," ";" SCENES "${SCENES}")
foreach(scene IN LISTS SCENES)
    string(FIND "${rest}" "scene ${scene}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "no 'scene ${scene}' after the scenes before it")
    endif()
    string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
