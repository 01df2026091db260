// Makes an SQLite database file from SQL files (the schema and the delivered lists).
//   crear_bd [--si-no-existe] [--solo T1,T2,...] SALIDA FICHERO.sql...
// With --si-no-existe an existing file is left untouched (the user's data is never replaced);
// otherwise the file is written anew. With --solo only the named tables are kept, empty (the
// exchange-file template holds the sheet tables exactly as the full schema defines them). The file is written beside its final name and moved into
// place only when every statement ran.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool ejecutar(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "crear_bd: %s: %s\n", sql.c_str(), error ? error : "?");
    sqlite3_free(error);
    return false;
}

std::string comillas(const std::string& nombre) {
    std::string r = "\"";
    for (char c : nombre) r += (c == '"') ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}

// Drops every view, trigger and table but the named ones, and empties those.
bool dejarSolo(sqlite3* db, const std::vector<std::string>& tablas) {
    std::vector<std::pair<std::string, std::string>> objetos;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master WHERE type IN ('view','trigger','table') "
                           "AND name NOT LIKE 'sqlite_%' ORDER BY type = 'table'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        objetos.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                             reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    for (const auto& [tipo, nombre] : objetos) {
        bool guardar = false;
        for (const auto& t : tablas) guardar = guardar || (tipo == "table" && t == nombre);
        const std::string sql = guardar ? "DELETE FROM " + comillas(nombre)
                                        : "DROP " + std::string(tipo == "view" ? "VIEW " : tipo == "trigger" ? "TRIGGER " : "TABLE ") +
                                              "IF EXISTS " + comillas(nombre);
        if (!ejecutar(db, sql)) return false;
    }
    sqlite3_exec(db, "DELETE FROM sqlite_sequence", nullptr, nullptr, nullptr);  // none when no counter
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool siNoExiste = false;
    std::vector<std::string> solo;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--si-no-existe") {
            siNoExiste = true;
        } else if (a == "--solo" && i + 1 < argc) {
            std::stringstream lista(argv[++i]);
            for (std::string t; std::getline(lista, t, ',');) solo.push_back(t);
        } else {
            args.push_back(a);
        }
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
    if (!solo.empty() && !dejarSolo(db, solo)) {
        sqlite3_close(db);
        fs::remove(temporal);
        return 1;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    fs::rename(temporal, salida);
    return 0;
}
