# Run by cpack in its staging install (CPACK_INSTALL_SCRIPTS), not by `make install`: the files
# only a Debian package has. The changelog names the Maintainer this cpack run chose and the time
# of the build (SOURCE_DATE_EPOCH when set, for a build that can be repeated byte for byte).
set(root "$ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")

string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog.Debian"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium\n"
     "\n"
     "  * Built from the PLIXA source tree; what changed is in its history.\n"
     "\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
execute_process(COMMAND gzip -9 -n -f "${doc}/changelog.Debian" RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "gzip could not pack ${doc}/changelog.Debian")
endif()

configure_file("${CPACK_PLIXA_LINTIAN_OVERRIDES}" "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}" COPYONLY)
