# Reads the CSV files the benchmark programs write (--benchmark_out_format=csv) and prints a
# Markdown table: every operation, its time, its reference and the ratio between them.
# A benchmark named X/ref is the reference of X (X/crudo: the raw SQLite reading; X/qt_...:
# a bare Qt program). With repetitions only the medians are used. Times are wall-clock;
# with -v cpu=1, the processor time of the benchmark's thread (steadier on a loaded machine),
# but for a benchmark that times itself by the wall clock (/manual_time, /real_time: a spawned
# process, another program), whose own thread only waits.
BEGIN { FS = "," }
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
    if (!(nombre in tiempo)) orden[++n] = nombre
    tiempo[nombre] = ns
}
function texto(ns) {
    if (ns >= 1e6) return sprintf("%.2f ms", ns / 1e6)
    if (ns >= 1e3) return sprintf("%.1f µs", ns / 1e3)
    return sprintf("%.0f ns", ns)
}
function padre(nombre,   p) {
    p = nombre; sub(/\/[^\/]*$/, "", p)
    return (p != nombre && (p in tiempo)) ? p : ""
}
END {
    print "| Operación | Nuestro | Referencia | Tiempo de la referencia | Razón |"
    print "|---|---:|---|---:|---:|"
    for (i = 1; i <= n; ++i) {
        op = orden[i]
        if (padre(op) != "") continue
        refs = 0
        for (j = 1; j <= n; ++j) {
            if (padre(orden[j]) != op) continue
            ref = substr(orden[j], length(op) + 2)
            razon = tiempo[orden[j]] > 0 ? sprintf("%.2f", tiempo[op] / tiempo[orden[j]]) : "—"
            printf "| %s | %s | %s | %s | %s |\n", op, texto(tiempo[op]), ref, texto(tiempo[orden[j]]), razon
            ++refs
        }
        if (!refs) printf "| %s | %s | — | — | — |\n", op, texto(tiempo[op])
    }
    for (e in errores) { print "ERROR en " e > "/dev/stderr"; fallo = 1 }
    exit fallo
}
