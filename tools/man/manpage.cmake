# Writes a program's man page from its --help with help2man.
#
#   cmake -DHELP2MAN=... -DPROGRAM=path -DVERSION=x.y.z -DNAME=text -DINCLUDE=file.h2m -DOUT=page.1.gz
#         -P manpage.cmake
#
# The program runs by its bare name, so the page says "qern" and not the build
# folder's path, and under a stand-in home that the page shows as "~".

foreach(var HELP2MAN PROGRAM VERSION NAME INCLUDE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "manpage.cmake: ${var} is not set")
  endif()
endforeach()

get_filename_component(bindir ${PROGRAM} DIRECTORY)
get_filename_component(program ${PROGRAM} NAME)
set(home /QERNHOME)
set(page ${OUT}.tmp)

# help2man reads a synopsis from "Usage:" and "or:" lines; qern-cli lists its
# forms under a lower-case "usage:", one per indented line. The wrapper, found
# first on PATH, says the same in help2man's terms.
set(wrapper_dir ${OUT}.bin)
file(MAKE_DIRECTORY ${wrapper_dir})
set(synopsis [=[sed -e '/^usage:/,/^$/{s/^usage:/Usage:/;s/^       /   or: /;}']=])
file(WRITE ${wrapper_dir}/${program}
     "#!/bin/sh\nPATH='${bindir}':\"\$PATH\"\n${program} \"\$@\" | ${synopsis}\n")
file(CHMOD ${wrapper_dir}/${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME
          HOME=${home} PATH=${wrapper_dir}:$ENV{PATH} QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          ${HELP2MAN} --no-info --section=1 --version-string=${VERSION} --name=${NAME} --include=${INCLUDE}
          --output=${page} ${program}
  RESULT_VARIABLE status)
file(REMOVE_RECURSE ${wrapper_dir})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${program}")
endif()

file(READ ${page} text)
string(REPLACE "${home}" "~" text "${text}")
file(WRITE ${page} "${text}")

# Debian ships man pages compressed; -n keeps the file the same build after build.
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${page}")
endif()
file(RENAME ${page}.gz ${OUT})
