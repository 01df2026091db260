#pragma once
#include <functional>

// A thin SQLite VFS over the default one whose writes can be made to fail, for tests: the
// N-th write from the moment it is armed fails with an I/O error, or with "disk full"
// (SQLITE_FULL) and every write after it too, or kills the process (SIGKILL, as kill -9) before
// it is written. It counts the writes of every file the engine
// opens through it (databases and their journals). Installed once as the default VFS, it
// serves every connection opened afterwards: the program's (Qt Sql) and raw ones alike.
//
//     robustez::FallosEscritura::instalar();
//     robustez::FallosEscritura::armar(3);   // the third write from now fails
//     ... save ...
//     const bool fallo = robustez::FallosEscritura::disparado();
//     robustez::FallosEscritura::desarmar();
namespace robustez {

class FallosEscritura {
public:
    enum class Modo { ErrorES, DiscoLleno, Matar };
    // Registers the shim as the default VFS and closes the handles the program keeps,
    // so that the next operation opens its file through it.
    static void instalar();
    // Puts the real VFS back as the default (the shim knows no write-ahead log): connections
    // opened afterwards go to the disk directly.
    static void desinstalar();
    static void armar(int enesima, Modo modo = Modo::ErrorES);
    // While set, a write the system refuses for the process's file-size limit (EFBIG: a test's
    // disk that fills up at a size) reaches the engine as a full disk (SQLITE_FULL), as the
    // system's own full disk does.
    static void limiteComoDiscoLleno(bool si);
    static void desarmar();
    static bool disparado();
    // Writes seen since armed.
    static int escrituras();
    // Locks refused because another connection holds the file (SQLITE_BUSY), counted from the
    // last reset: a step that tried to read or write a database held by another program.
    static int bloqueosRechazados();
    static void reiniciarBloqueos();
    // Runs `paso` once, as soon as a database file written through the shim is unlocked after
    // that write (the write transaction committed or rolled back, and the file left free): what
    // another program does between a command's save and its next read. Empty: none.
    static void trasEscritura(std::function<void()> paso);
};

}  // namespace robustez
