# bash completion for quillow: the options, their values, and the names where they go
# (charts, .FLW; for the editor and --import, flowchart descriptions, .mmd; any file
# after -o), names found whatever the case of their extension.

# The files (and directories) beginning with $1 whose extension is one of the rest, in
# any case; with no extension given, every file.
_quillow_files() {
    local prefix=$1 name extension wanted
    shift
    local IFS=$'\n'
    for name in $(compgen -f -- "$prefix"); do
        if [[ -d $name || $# -eq 0 ]]; then
            COMPREPLY+=("$name")
            continue
        fi
        [[ $name == *.* ]] || continue
        extension=$(printf '%s' "${name##*.}" | tr '[:upper:]' '[:lower:]')
        for wanted in "$@"; do
            [[ $extension == "$wanted" ]] && COMPREPLY+=("$name")
        done
    done
    compopt -o filenames 2> /dev/null
}

_quillow() {
    COMPREPLY=()
    # The word being completed as typed, "=" included (bash splits words at it).
    local line=${COMP_LINE:0:COMP_POINT}
    local current=${line##*[[:space:]]}
    local options="--print --svg --mermaid --dot --import --check -o --output= --theme=light
        --theme=dark --screen=whole --screen=classic --wrap=characters --wrap=words
        --follow-lines --no-follow-lines --follow-lines=yes --follow-lines=no --mouse=yes
        --mouse=no --no-mouse --quick-draw --no-quick-draw --quick-draw=yes --quick-draw=no -h --help -V --version --"
    local word action=editor names=0 only_names=0 i
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((only_names)); then
            ((names++))
            continue
        fi
        case $word in
            --) only_names=1 ;;
            --print | --svg | --mermaid | --dot | --check) action=export ;;
            --import) action=import ;;
            -o | --output) ((i++)) ;;
            = | -*) ;;
            *) [[ ${COMP_WORDS[i - 1]} == = ]] || ((names++)) ;;
        esac
    done
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    if ((!only_names)) && [[ $previous == -o || $previous == --output ]]; then
        _quillow_files "$current"
        return
    fi
    if ((!only_names)) && [[ $current == --output=* ]]; then
        _quillow_files "${current#--output=}"
        return
    fi
    if ((!only_names)) && [[ $current == -* ]]; then
        local IFS=$' \t\n'
        COMPREPLY=($(compgen -W "$options" -- "$current"))
        # bash replaces only what follows the last "=" of the word.
        if [[ $current == *=* ]]; then
            COMPREPLY=("${COMPREPLY[@]#"${current%=*}="}")
        fi
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2> /dev/null
        return
    fi
    case $action in
        export) _quillow_files "$current" flw ;;
        import) if ((names == 0)); then _quillow_files "$current" mmd; else _quillow_files "$current" flw; fi ;;
        *) _quillow_files "$current" flw sav mmd ;;
    esac
}
complete -F _quillow quillow
