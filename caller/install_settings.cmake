# Installs the default login.conf and menu file MAIN.KAV, run by
# `cmake --install` with KORVEL_CONF_DESTINATION (absolute, or under the
# prefix) and KORVEL_CONF_SOURCES set.  A file already in place holds the
# administrator's settings or menu and is kept; it is then not in the
# install manifest either, so uninstalling leaves it too.
set(conf_dir "${KORVEL_CONF_DESTINATION}")
if(NOT IS_ABSOLUTE "${conf_dir}")
  set(conf_dir "${CMAKE_INSTALL_PREFIX}/${conf_dir}")
endif()
foreach(source ${KORVEL_CONF_SOURCES})
  get_filename_component(name "${source}" NAME)
  if(EXISTS "$ENV{DESTDIR}${conf_dir}/${name}")
    message(STATUS "Keeping: $ENV{DESTDIR}${conf_dir}/${name} (the one in place)")
  else()
    file(INSTALL DESTINATION "${conf_dir}" TYPE FILE FILES "${source}")
  endif()
endforeach()
