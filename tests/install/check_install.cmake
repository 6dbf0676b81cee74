# Installs the build tree into a fresh prefix and checks that the program and the manual lie in one
# directory, the manual a PDF file.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file lombix lombix-manual.pdf)
    if(NOT EXISTS ${PREFIX}/${BINDIR}/${file})
        message(FATAL_ERROR "${PREFIX}/${BINDIR}/${file} was not installed")
    endif()
endforeach()
file(READ ${PREFIX}/${BINDIR}/lombix-manual.pdf head LIMIT 5 HEX)
if(NOT head STREQUAL "255044462d") # "%PDF-"
    message(FATAL_ERROR "the installed manual is not a PDF file")
endif()
file(REMOVE_RECURSE ${PREFIX})
