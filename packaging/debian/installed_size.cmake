# Run by cpack after it made the package (CPACK_POST_BUILD_SCRIPTS). CPack counts a symbolic link as
# a copy of the file it leads to, so the link libexec/plixa/plixaobj doubled Installed-Size; the
# package is unpacked and made again with the size counted as dpkg-gencontrol counts it.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/installed_size.sh" "${deb}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not set the Installed-Size of ${deb}")
  endif()
endforeach()
