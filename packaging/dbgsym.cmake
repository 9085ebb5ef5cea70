# Run by CPack after it has written the packages. CMake 3.25 writes the -dbgsym .ddeb with its
# md5sums naming the files by their absolute paths in CPack's scratch folder, which dpkg cannot
# check and lintian refuses, and without the copyright and changelog every package carries.
# This rebuilds that package from its own contents: md5sums relative to the root, files 0644, and
# usr/share/doc/<name>-dbgsym a link to the main package's documents, which Debian accepts
# because the debug package depends on exactly that version of the main one.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(dir "${deb}" DIRECTORY)
  file(GLOB ddebs "${dir}/*-dbgsym_*.ddeb")
  foreach(ddeb IN LISTS ddebs)
    set(root "${ddeb}.d")
    file(REMOVE_RECURSE "${root}")
    execute_process(COMMAND dpkg-deb --raw-extract "${ddeb}" "${root}" COMMAND_ERROR_IS_FATAL ANY)
    file(STRINGS "${root}/DEBIAN/control" pkg REGEX "^Package: ")
    string(REGEX REPLACE "^Package: " "" pkg "${pkg}")
    string(REGEX REPLACE "-dbgsym$" "" main "${pkg}")
    file(MAKE_DIRECTORY "${root}/usr/share/doc")
    file(CREATE_LINK "${main}" "${root}/usr/share/doc/${pkg}" SYMBOLIC)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/usr/*")
    list(SORT files)
    set(sums "")
    foreach(f IN LISTS files)
      if(NOT IS_SYMLINK "${root}/${f}")
        # Symbol files are read, never run.
        file(CHMOD "${root}/${f}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        file(MD5 "${root}/${f}" sum)
        string(APPEND sums "${sum}  ${f}\n")
      endif()
    endforeach()
    file(WRITE "${root}/DEBIAN/md5sums" "${sums}")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z6 --build "${root}" "${ddeb}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${root}")
  endforeach()
endforeach()
