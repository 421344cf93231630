# Writes a program's man page from its --help and --version with help2man.
#
#   cmake -DHELP2MAN=... -DPROGRAM=path -DNAME=text -DINCLUDE=file.h2m -DOUT=page.1.gz -P manpage.cmake
#
# The program runs by its bare name, so the page says "qern" and not the build
# folder's path, and under a stand-in home that the page shows as "~".

foreach(var HELP2MAN PROGRAM NAME INCLUDE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "manpage.cmake: ${var} is not set")
  endif()
endforeach()

get_filename_component(bindir ${PROGRAM} DIRECTORY)
get_filename_component(program ${PROGRAM} NAME)
set(home /nonexistent/qern-man-home)
set(page ${OUT}.tmp)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME
          HOME=${home} PATH=${bindir}:$ENV{PATH} QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          ${HELP2MAN} --no-info --section=1 --name=${NAME} --include=${INCLUDE}
          --output=${page} ${program}
  RESULT_VARIABLE status)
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
