# Runs the screenshot renderer into a fresh folder and checks that it succeeded and wrote every
# picture: cmake -DPROGRAM=<penwright_screenshots> -DFOLDER=<dir> -P run_screenshots.cmake
set(expected
    main-home main-home-paused main-clipboard main-pinned main-profiles main-activity
    main-learning main-security
    onboarding-1-welcome onboarding-2-privacy onboarding-3-permissions onboarding-4-contacts
    onboarding-5-profiles onboarding-6-finish
    panel-smart-paste panel-smart-paste-empty toast-filled toast-no-candidate alert-store
    tray-menu)

file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND "${PROGRAM}" "${FOLDER}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "penwright_screenshots exited with ${status}")
endif()
foreach(name IN LISTS expected)
  set(file "${FOLDER}/${name}.png")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${name}.png was not written")
  endif()
  file(SIZE "${file}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "${name}.png is empty")
  endif()
endforeach()
