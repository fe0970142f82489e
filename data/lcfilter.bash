# bash completion for lcfilter: the commands, the options of "lcfilter design" and their values.
# A new option of "lcfilter design" goes into the list below, and its values into the case.

_lcfilter()
{
    local cur prev words cword split
    _init_completion -s || return

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W 'design --help -h --version -v' -- "$cur"))
        return
    fi
    [[ ${words[1]} == design ]] || return

    case $prev in
        --type) COMPREPLY=($(compgen -W 'low high' -- "$cur")) ;;
        --response) COMPREPLY=($(compgen -W 'butterworth chebyshev' -- "$cur")) ;;
        --first) COMPREPLY=($(compgen -W 'L C' -- "$cur")) ;;
        --series) COMPREPLY=($(compgen -W 'calculated E6 E12 E24 E48 E96 E192' -- "$cur")) ;;
        --format) COMPREPLY=($(compgen -W 'text json csv html spice' -- "$cur")) ;;
        --cutoff)
            # A typed number gets its unit: 15 -> 15Hz 15kHz 15MHz.
            local number=${cur%%[!0-9.]*}
            [[ -n $number ]] && COMPREPLY=($(compgen -W "${number}Hz ${number}kHz ${number}MHz" -- "$cur"))
            ;;
        -o | --output) _filedir ;;
        --ripple | --order | --resistance) ;;
        *)
            # Options already given are not offered again (-o and --output are one).
            local options=(--type --response --ripple --order --cutoff --resistance --first --series
                --format --output -o --help -h) left=() option word
            for option in "${options[@]}"; do
                for word in "${words[@]:2:cword-2}"; do
                    word=${word%%=*}
                    [[ $word == -o ]] && word=--output
                    [[ $word == "$option" || ($word == --output && $option == -o) ]] && continue 2
                done
                left+=("$option")
            done
            COMPREPLY=($(compgen -W "${left[*]}" -- "$cur"))
            ;;
    esac
} &&
    complete -F _lcfilter lcfilter
