// Makes an SQLite database file from SQL files (the schema and the delivered lists).
//   crear_bd [--si-no-existe] SALIDA FICHERO.sql...
// With --si-no-existe an existing file is left untouched (the user's data is never replaced);
// otherwise the file is written anew. The file is written beside its final name and moved into
// place only when every statement ran.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    bool siNoExiste = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--si-no-existe")
            siNoExiste = true;
        else
            args.push_back(a);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: crear_bd [--si-no-existe] SALIDA FICHERO.sql...\n");
        return 2;
    }
    const fs::path salida = args[0];
    if (siNoExiste && fs::exists(salida)) return 0;
    const fs::path temporal = salida.string() + ".nuevo";
    fs::remove(temporal);
    sqlite3* db = nullptr;
    if (sqlite3_open(temporal.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "crear_bd: no se puede crear %s\n", temporal.c_str());
        return 1;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN", nullptr, nullptr, nullptr);
    for (size_t i = 1; i < args.size(); ++i) {
        std::ifstream f(args[i]);
        if (!f) {
            std::fprintf(stderr, "crear_bd: no se puede leer %s\n", args[i].c_str());
            sqlite3_close(db);
            return 1;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        char* error = nullptr;
        if (sqlite3_exec(db, ss.str().c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "crear_bd: %s: %s\n", args[i].c_str(), error ? error : "?");
            sqlite3_free(error);
            sqlite3_close(db);
            fs::remove(temporal);
            return 1;
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    fs::rename(temporal, salida);
    return 0;
}
