# Build speed. A clean build of everything (the program, 90-odd test programs, the benchmarks) on
# a small machine spent a third of its time linking and a fifth in moc (docs/desarrollo.md,
# "Build time"). What follows changes how the build runs, never what it builds: the same
# sources, the same optimisation, the same debug information.
#
# restaurante_velocidad_enlace(): called before the targets. The fastest linker the system
# offers (mold, then lld), checked by a test link and left alone when missing or when the
# linker is already chosen; the debug information kept in .dwo files beside the objects
# (-gsplit-dwarf), so a link copies only code and line tables and each test program does not
# carry a copy of every area's debug information (gdb reads the .dwo files from the build folder).
#
# restaurante_velocidad_objetivos(): called after every target exists; applies to each target
# of the tree, new ones included: AUTOMOC runs moc through cmake/moc_proyecto.sh.in, which
# leaves out the compiler's own include folders (the standard library): Qt's and the project's
# stay, and moc writes the same files in a third of the time. The code of tests/ and bench/ (never
# the program's) keeps line tables only (-g1): a failing test's backtrace still names its lines,
# and a test file compiles in two thirds of the time.
option(RESTAURANTE_ENLAZADOR_RAPIDO "Link with mold or lld when the system has one" ON)
option(RESTAURANTE_DWARF_SEPARADO "Debug information in .dwo files beside the objects" ON)
option(RESTAURANTE_MOC_PROYECTO "moc without the compiler's own include folders" ON)
option(RESTAURANTE_PRUEBAS_DEPURACION_LIGERA "Tests and benchmarks with line tables only (-g1)" ON)

include(CheckLinkerFlag)

macro(restaurante_velocidad_enlace)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    if(RESTAURANTE_ENLAZADOR_RAPIDO AND NOT "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "-fuse-ld=")
      foreach(_enlazador IN ITEMS mold lld)
        # Checked at every configure: a linker removed since the last one is noticed.
        unset(RESTAURANTE_ENLAZA_${_enlazador} CACHE)
        check_linker_flag(CXX -fuse-ld=${_enlazador} RESTAURANTE_ENLAZA_${_enlazador})
        if(RESTAURANTE_ENLAZA_${_enlazador})
          add_link_options(-fuse-ld=${_enlazador})
          message(STATUS "Enlazador: ${_enlazador}")
          break()
        endif()
      endforeach()
    endif()
    if(RESTAURANTE_DWARF_SEPARADO)
      add_compile_options(-gsplit-dwarf)
    endif()
  endif()
endmacro()

# Every target defined in DIR and below it.
function(_restaurante_objetivos dir salida)
  get_property(objetivos DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _restaurante_objetivos(${sub} de_sub)
    list(APPEND objetivos ${de_sub})
  endforeach()
  set(${salida} ${objetivos} PARENT_SCOPE)
endfunction()

function(restaurante_velocidad_objetivos)
  _restaurante_objetivos(${CMAKE_SOURCE_DIR} objetivos)

  if(RESTAURANTE_PRUEBAS_DEPURACION_LIGERA AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    foreach(t IN LISTS objetivos)
      get_target_property(tipo ${t} TYPE)
      get_target_property(carpeta ${t} SOURCE_DIR)
      file(RELATIVE_PATH relativa ${CMAKE_SOURCE_DIR} ${carpeta})
      if(tipo MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" AND relativa MATCHES "^(tests|bench)(/|$)")
        # After the configuration's -g, so the last level given wins.
        set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS -g1)
      endif()
    endforeach()
  endif()

  if(RESTAURANTE_MOC_PROYECTO AND TARGET Qt6::moc)
    get_target_property(MOC_REAL Qt6::moc LOCATION)
    # The compiler's own folders, quoted for the shell (none holds a space on a usual system).
    list(JOIN CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "\" \"" IMPLICITAS)
    set(IMPLICITAS "\"${IMPLICITAS}\"")
    configure_file(${CMAKE_SOURCE_DIR}/cmake/moc_proyecto.sh.in ${CMAKE_BINARY_DIR}/moc_proyecto.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    foreach(t IN LISTS objetivos)
      get_target_property(automoc ${t} AUTOMOC)
      if(automoc)
        set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc_proyecto.sh)
      endif()
    endforeach()
  endif()
endfunction()
