#!/usr/bin/env python3
"""The shape of the sources, measured from the code itself.

  estructura.py carpetas SRC      the folders of SRC and which include which; fails (exit 1)
                                  when the folders include one another round a cycle
  estructura.py funciones SRC [N] every function of SRC longer than N lines (150 unless given);
                                  fails (exit 1) when there is one

An #include "x/y.h" counts where it names a file of SRC (beside the including file or from SRC).
"""
import collections
import os
import re
import sys

FUENTES = re.compile(r"\.(h|hpp|c|cc|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def archivos(raiz):
    for carpeta, subcarpetas, nombres in os.walk(raiz):
        subcarpetas.sort()
        for nombre in sorted(nombres):
            if FUENTES.search(nombre):
                yield os.path.join(carpeta, nombre)


def carpeta_de(raiz, ruta):
    partes = os.path.relpath(ruta, raiz).split(os.sep)
    return partes[0] if len(partes) > 1 else "."


def grafo(raiz):
    """{folder: {folder it includes: [the include lines]}}"""
    aristas = collections.defaultdict(lambda: collections.defaultdict(list))
    for ruta in archivos(raiz):
        a = carpeta_de(raiz, ruta)
        with open(ruta, encoding="utf-8", errors="replace") as f:
            for n, linea in enumerate(f, 1):
                m = INCLUDE.match(linea)
                if not m:
                    continue
                destino = os.path.normpath(os.path.join(os.path.dirname(ruta), m.group(1)))
                if not os.path.isfile(destino):
                    destino = os.path.normpath(os.path.join(raiz, m.group(1)))
                if not os.path.isfile(destino):
                    continue
                b = carpeta_de(raiz, destino)
                if b != a:
                    aristas[a][b].append(f"{os.path.relpath(ruta, raiz)}:{n}: {m.group(1)}")
        aristas.setdefault(a, collections.defaultdict(list))
    return aristas


def ciclos(aristas):
    """The groups of folders that reach one another (Tarjan), each sorted."""
    indice, bajo, pila, en_pila, grupos = {}, {}, [], set(), []
    contador = [0]

    def visitar(v):
        indice[v] = bajo[v] = contador[0]
        contador[0] += 1
        pila.append(v)
        en_pila.add(v)
        for w in sorted(aristas.get(v, {})):
            if w not in indice:
                visitar(w)
                bajo[v] = min(bajo[v], bajo[w])
            elif w in en_pila:
                bajo[v] = min(bajo[v], indice[w])
        if bajo[v] == indice[v]:
            grupo = []
            while True:
                w = pila.pop()
                en_pila.discard(w)
                grupo.append(w)
                if w == v:
                    break
            if len(grupo) > 1:
                grupos.append(sorted(grupo))

    for v in sorted(aristas):
        if v not in indice:
            visitar(v)
    return grupos


def carpetas(raiz):
    aristas = grafo(raiz)
    for a in sorted(aristas):
        destinos = " ".join(f"{b} ({len(v)})" for b, v in sorted(aristas[a].items()))
        print(f"{a} -> {destinos}" if destinos else f"{a}")
    grupos = ciclos(aristas)
    for grupo in grupos:
        print("Ciclo entre las carpetas " + ", ".join(grupo) + ":", file=sys.stderr)
        for a in grupo:
            for b in sorted(aristas[a]):
                if b in grupo:
                    for linea in aristas[a][b]:
                        print(f"  {linea}", file=sys.stderr)
    return 1 if grupos else 0


def sin_comentarios(texto):
    """The text with comments, strings and characters blanked, line ends kept."""
    patron = re.compile(
        r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
        re.S)
    return patron.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), texto)


CONTENEDOR = re.compile(r"\b(namespace|class|struct|union|enum)\b|\bextern\s*$")


def funciones(texto):
    """(first line, line count, head) of every function body outside another function."""
    texto = sin_comentarios(texto)
    # extern "C" lost its string above; it is still a container.
    resultado = []
    i, n, inicio_cabeza = 0, len(texto), 0
    while i < n:
        c = texto[i]
        if c in ";}":
            inicio_cabeza = i + 1
        elif c == "{":
            cabeza = texto[inicio_cabeza:i]
            plana = " ".join(cabeza.split())
            antes_parentesis = plana.split("(")[0]
            if CONTENEDOR.search(antes_parentesis) or re.search(r"\bextern\s*$", plana):
                inicio_cabeza = i + 1
            else:
                # Find the matching brace.
                profundidad, j = 0, i
                while j < n:
                    if texto[j] == "{":
                        profundidad += 1
                    elif texto[j] == "}":
                        profundidad -= 1
                        if profundidad == 0:
                            break
                    j += 1
                if ")" in plana and "=" not in plana.split("(")[0] or plana.endswith("try"):
                    primera = texto.count("\n", 0, i) + 1
                    ultima = texto.count("\n", 0, j) + 1
                    resultado.append((primera, ultima - primera + 1, plana[-80:]))
                i = j
                inicio_cabeza = j + 1
        i += 1
    return resultado


def largas(raiz, limite):
    fallo = 0
    for ruta in archivos(raiz):
        with open(ruta, encoding="utf-8", errors="replace") as f:
            for primera, lineas, cabeza in funciones(f.read()):
                if lineas > limite:
                    print(f"{os.path.relpath(ruta, raiz)}:{primera}: {lineas} líneas: {cabeza}")
                    fallo = 1
    return fallo


def main(argv):
    if len(argv) >= 3 and argv[1] == "carpetas":
        return carpetas(argv[2])
    if len(argv) in (3, 4) and argv[1] == "funciones":
        return largas(argv[2], int(argv[3]) if len(argv) == 4 else 150)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
