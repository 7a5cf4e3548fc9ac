# Runs the host on a script and passes when the run exits with STATUS (0 unless given), the output names
# the SCENES in order, prints no device or order id in clear, and matches every "#expect REGEX" line of
# the script. With TWICE both of two runs must pass and send the same requests (one seed, one script,
# one log); with PACKS the host serves a copy of the dev world at data version 2, whose pack "05" is
# sound and whose pack "06" never matches its checksum. CTest's own output check would ignore the exit
# code, hence this wrapper.
#   cmake -DHOST=... -DSCRIPT=... [-DSCENES=A,B,C] [-DSTATUS=n] [-DTWICE=ON] [-DPACKS=ON -DWORK=dir
#         -DWORLD=assets/devworld] -P RunScript.cmake
if(NOT DEFINED STATUS)
    set(STATUS 0)
endif()

set(arguments --script ${SCRIPT})
if(PACKS)
    set(world ${WORK}/world)
    file(REMOVE_RECURSE ${WORK})
    file(COPY ${WORLD}/ DESTINATION ${world})
    file(READ ${world}/server.json server)
    string(REGEX REPLACE "\"data_version\": *[0-9]+" "\"data_version\": 2" server "${server}")
    file(WRITE ${world}/server.json "${server}")
    file(WRITE ${WORK}/pack/update_probe.txt "version 2")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${world}/data/pack/05-v2.zip --format=zip
                            update_probe.txt WORKING_DIRECTORY ${WORK}/pack RESULT_VARIABLE zipped)
    if(NOT zipped EQUAL 0)
        message(FATAL_ERROR "could not make the pack")
    endif()
    file(WRITE ${world}/data/pack/06-v2.zip "not the bytes the manifest lists")
    file(SHA256 ${world}/data/pack/05-v2.zip sum)
    file(SIZE ${world}/data/pack/05-v2.zip size)
    file(WRITE ${world}/data/manifest/project.manifest
         "{\"format\": \"qor-manifest-1\", \"version\": 2, \"versionUrl\": \"manifest/version.manifest\", "
         "\"projectUrl\": \"manifest/project.manifest\", \"packUrl\": \"pack/\", \"packs\": ["
         "{\"id\": \"05\", \"file\": \"05-v2.zip\", \"size\": ${size}, \"sha256\": \"${sum}\"}, "
         "{\"id\": \"06\", \"file\": \"06-v2.zip\", \"size\": ${size}, \"sha256\": \"${sum}\"}]}")
    list(APPEND arguments --world ${world})
endif()

function(run_host out_var)
    execute_process(COMMAND ${HOST} ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE errors TIMEOUT 60)
    message("${output}${errors}")
    if(NOT status EQUAL STATUS)
        message(FATAL_ERROR "qor-desktop exited with ${status}, not ${STATUS}")
    endif()
    set(hex "[0-9a-fA-F]")
    if("${output}${errors}" MATCHES "${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}-")
        message(FATAL_ERROR "an identifier was printed in clear: ${CMAKE_MATCH_0}...")
    endif()
    # Patterns hold no ";" nor "[", which CMake lists would take apart.
    file(STRINGS ${SCRIPT} expectations REGEX "^#expect ")
    foreach(expectation IN LISTS expectations)
        string(REGEX REPLACE "^#expect " "" pattern "${expectation}")
        if(NOT output MATCHES "${pattern}")
            message(FATAL_ERROR "nothing in the output matches: ${pattern}")
        endif()
    endforeach()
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

if(TWICE)
    run_host(second)
    request_lines("${first}" first_requests)
    request_lines("${second}" second_requests)
    if(NOT first_requests STREQUAL second_requests)
        message(FATAL_ERROR "the two runs sent different requests")
    endif()
endif()
