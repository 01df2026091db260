#pragma once
// The engine alone: a raw SQLite connection and statements, the yardstick every benchmark is
// measured against. A connection is opened once and kept; each reading compiles its statement,
// binds, steps and finalises, which is what the engine needs to answer a query once.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace crudo {

class Conexion {
public:
    explicit Conexion(const char* ruta, bool soloLectura = true) {
        const int banderas = soloLectura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(ruta, &h_, banderas, nullptr) != SQLITE_OK) {
            std::string e = h_ ? sqlite3_errmsg(h_) : "sin memoria";
            sqlite3_close(h_);
            throw std::runtime_error("no se puede abrir " + std::string(ruta) + ": " + e);
        }
        sqlite3_busy_timeout(h_, 5000);
    }
    ~Conexion() { sqlite3_close_v2(h_); }
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;
    sqlite3* h() const { return h_; }
    void ejecutar(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(h_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string e = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(e);
        }
    }

private:
    sqlite3* h_ = nullptr;
};

class Sentencia {
public:
    Sentencia(sqlite3* h, const char* sql) {
        if (sqlite3_prepare_v2(h, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(h)) + ": " + sql);
    }
    ~Sentencia() { sqlite3_finalize(s_); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    sqlite3_stmt* s() const { return s_; }
    Sentencia& entero(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); return *this; }
    Sentencia& real(int i, double v) { sqlite3_bind_double(s_, i, v); return *this; }
    Sentencia& texto(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool paso() {
        const int r = sqlite3_step(s_);
        if (r == SQLITE_ROW) return true;
        if (r == SQLITE_DONE) return false;
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(s_)));
    }
    std::int64_t entero(int col) const { return sqlite3_column_int64(s_, col); }
    // Reads every column of the current row, as a program filling a window would.
    std::size_t leerFila() const {
        std::size_t n = 0;
        const int cols = sqlite3_column_count(s_);
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(s_, c)) {
            case SQLITE_INTEGER: n += std::size_t(sqlite3_column_int64(s_, c)); break;
            case SQLITE_FLOAT: n += std::size_t(sqlite3_column_double(s_, c)); break;
            case SQLITE_NULL: break;
            default: n += std::size_t(sqlite3_column_bytes16(s_, c)); sqlite3_column_text16(s_, c); break;
            }
        }
        return n;
    }
    // Steps through every row reading every column; returns the number of rows.
    int leerTodo() {
        int filas = 0;
        while (paso()) {
            leerFila();
            ++filas;
        }
        return filas;
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

// The key after `actual` in the keys `sql` returns (its first column, in order), reading them
// all as a window's record query does; after the last one (or when `actual` is not there), the
// first. `posicion` gets the place of the key returned (0-based) and `total` the count.
inline std::int64_t siguienteClave(sqlite3* h, const char* sql, std::int64_t actual, int& posicion, int& total) {
    Sentencia k(h, sql);
    std::int64_t siguiente = 0, primero = 0;
    bool visto = false;
    int n = 0;
    while (k.paso()) {
        const std::int64_t id = k.entero(0);
        if (!primero) primero = id;
        if (visto && !siguiente) {
            siguiente = id;
            posicion = n;
        }
        if (id == actual) visto = true;
        ++n;
    }
    total = n;
    if (!siguiente) posicion = 0;
    return siguiente ? siguiente : primero;
}

inline std::int64_t siguienteClave(sqlite3* h, const char* sql, std::int64_t actual) {
    int posicion = 0, total = 0;
    return siguienteClave(h, sql, actual, posicion, total);
}

}  // namespace crudo
