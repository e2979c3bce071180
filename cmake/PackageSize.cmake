# vorq_installed_size(<tree> <variable>): the Installed-Size of a package's tree as
# dpkg-gencontrol reckons it: each file and link its size in KiB rounded up (a file of
# several hard links once), every other entry (the folders) one KiB; DEBIAN/ left out.
function(vorq_installed_size tree variable)
  execute_process(
    COMMAND sh -c "cd \"$1\" && find . -path ./DEBIAN -prune -o -printf '%y %s %i %n\\n' | awk '
      \$1 == \"f\" || \$1 == \"l\" { if (\$4 > 1 && seen[\$3]++) next; total += int((\$2 + 1023) / 1024); next }
      { total += 1 }
      END { print total + 0 }'" sh "${tree}"
    OUTPUT_VARIABLE size OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT size MATCHES "^[0-9]+$")
    message(FATAL_ERROR "the size of ${tree} could not be reckoned")
  endif()
  set(${variable} ${size} PARENT_SCOPE)
endfunction()
