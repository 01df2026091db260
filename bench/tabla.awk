# Reads the CSV files the benchmark programs write (--benchmark_out_format=csv) and prints a
# Markdown table: every operation, its time, its reference and the ratio between them.
# A benchmark named X/ref is the reference of X (X/crudo: the raw SQLite reading; X/qt_...:
# a bare Qt program). With repetitions only the medians are used. Times are wall-clock;
# with -v cpu=1, the processor time of the benchmark's thread (steadier on a loaded machine),
# but for a benchmark that times itself by the wall clock (/manual_time, /real_time: a spawned
# process, another program), whose own thread only waits.
# The files of several runs, each run's in a folder of its own (run1/*.csv run2/*.csv ...), give
# one table of ranges: the lowest and highest time of each side over the runs, and the lowest
# and highest of the ratios each run gave (a ratio is always of one run's two figures).
BEGIN { FS = "," }
FNR == 1 {
    corrida = FILENAME; sub(/\/[^\/]*$/, "", corrida)
    if (!(corrida in vista)) { vista[corrida] = 1; corridas[++nc] = corrida }
}
/^"/ {
    nombre = $1; gsub(/"/, "", nombre)
    if (nombre ~ /_(mean|stddev|cv)$/) next
    if (nombre ~ /_median$/) sub(/_median$/, "", nombre)
    pared = (nombre ~ /\/(manual_time|real_time)$/)
    sub(/\/(manual_time|real_time)$/, "", nombre)
    sub(/\/iterations:[0-9]+/, "", nombre)
    if ($9 == "true") { errores[nombre] = 1 }
    ns = ((cpu && !pared) ? $4 : $3) + 0
    if ($5 == "us") ns *= 1e3; else if ($5 == "ms") ns *= 1e6; else if ($5 == "s") ns *= 1e9
    if (!(nombre in existe)) { orden[++n] = nombre; existe[nombre] = 1 }
    tiempo[corrida, nombre] = ns
}
function unidad(ns) { return ns >= 1e6 ? "ms" : ns >= 1e3 ? "µs" : "ns" }
function cifra(ns, u) {
    if (u == "ms") return sprintf("%.2f", ns / 1e6)
    if (u == "µs") return sprintf("%.1f", ns / 1e3)
    return sprintf("%.0f", ns)
}
function texto(ns) { return cifra(ns, unidad(ns)) " " unidad(ns) }
# One time, or the range of several ("99.8–110.2 µs", "980.1 µs–1.02 ms").
function rango(a, b) {
    if (cifra(a, unidad(a)) " " unidad(a) == cifra(b, unidad(b)) " " unidad(b)) return texto(a)
    if (unidad(a) == unidad(b)) return cifra(a, unidad(a)) "–" cifra(b, unidad(b)) " " unidad(a)
    return texto(a) "–" texto(b)
}
function padre(nombre,   p) {
    p = nombre; sub(/\/[^\/]*$/, "", p)
    return (p != nombre && (p in existe)) ? p : ""
}
# The lowest and highest over the runs of `nombre`'s time (en_min, en_max); false when no run has it.
function extremos(nombre,   k, t, hay) {
    hay = 0
    for (k = 1; k <= nc; ++k) {
        if (!((corridas[k], nombre) in tiempo)) continue
        t = tiempo[corridas[k], nombre]
        if (!hay || t < en_min) en_min = t
        if (!hay || t > en_max) en_max = t
        hay = 1
    }
    return hay
}
END {
    print "| Operación | Nuestro | Referencia | Tiempo de la referencia | Razón |"
    print "|---|---:|---|---:|---:|"
    for (i = 1; i <= n; ++i) {
        op = orden[i]
        if (padre(op) != "") continue
        extremos(op); nuestro = rango(en_min, en_max)
        refs = 0
        for (j = 1; j <= n; ++j) {
            if (padre(orden[j]) != op) continue
            ref = substr(orden[j], length(op) + 2)
            extremos(orden[j]); referencia = rango(en_min, en_max)
            rmin = ""; rmax = ""
            for (k = 1; k <= nc; ++k) {
                c = corridas[k]
                if (!((c, op) in tiempo) || !((c, orden[j]) in tiempo) || tiempo[c, orden[j]] <= 0) continue
                r = tiempo[c, op] / tiempo[c, orden[j]]
                if (rmin == "" || r < rmin) rmin = r
                if (rmax == "" || r > rmax) rmax = r
            }
            if (rmin == "") razon = "—"
            else if (sprintf("%.2f", rmin) == sprintf("%.2f", rmax)) razon = sprintf("%.2f", rmin)
            else razon = sprintf("%.2f–%.2f", rmin, rmax)
            printf "| %s | %s | %s | %s | %s |\n", op, nuestro, ref, referencia, razon
            ++refs
        }
        if (!refs) printf "| %s | %s | — | — | — |\n", op, nuestro
    }
    for (e in errores) { print "ERROR en " e > "/dev/stderr"; fallo = 1 }
    exit fallo
}
