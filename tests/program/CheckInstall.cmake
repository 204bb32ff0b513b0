cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix and checks that everything the installed program and the
# desktop need is there: cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/quiventra
    share/quiventra/eff_large_wordlist.txt
    share/quiventra/public_suffix_list.dat
    share/quiventra/BrandIcon.svg
    share/quiventra/symbols/lock-fill.svg
    share/quiventra/fonts/IBMPlexSans-Regular.ttf
    share/quiventra/fonts/GeistMono-Regular.ttf
    share/applications/quiventra.desktop
    share/icons/hicolor/scalable/apps/quiventra.svg
    share/polkit-1/actions/org.quiventra.unlock.policy)
foreach(file ${expected})
    if(NOT EXISTS ${PREFIX}/${file})
        message(SEND_ERROR "not installed: ${file}")
    endif()
endforeach()

# The desktop entry starts the program by the name it is installed under and shows the installed icon.
file(STRINGS ${PREFIX}/share/applications/quiventra.desktop entry)
foreach(line "Exec=quiventra" "Icon=quiventra" "Type=Application")
    if(NOT line IN_LIST entry)
        message(SEND_ERROR "desktop entry lacks ${line}")
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
