# CPack runs this on its staging folder before it makes the package: the
# programs lose the .comment and .note sections (the compiler's name and
# version), as Debian's own tools strip them.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_VELMORA_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
