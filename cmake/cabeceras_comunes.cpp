// The object the tests' copy of the precompiled headers is built with (cmake/velocidad.cmake).
