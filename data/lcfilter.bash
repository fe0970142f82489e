# bash completion for lcfilter: the commands, the options of "lcfilter design",
# "lcfilter response", "lcfilter yield", "lcfilter optimize", "lcfilter diagnose" and "lcfilter order" and their values. A new option goes into the lists below, and its
# values into the case.

_lcfilter_order()
{
    case $prev in
        --type) COMPREPLY=($(compgen -W 'low high bandpass bandstop' -- "$cur")) ;;
        --format) COMPREPLY=($(compgen -W 'text json' -- "$cur")) ;;
        --cutoff | --stop-freq | --lower | --upper | --stop-lower | --stop-upper)
            local number=${cur%%[!0-9.]*}
            [[ -n $number ]] &&
                COMPREPLY=($(compgen -W "${number}Hz ${number}kHz ${number}MHz ${number}GHz" -- "$cur"))
            ;;
        -o | --output) _filedir ;;
        --pass-loss | --stop-loss) ;;
        *)
            COMPREPLY=($(compgen -W '--type --pass-loss --stop-loss --cutoff --stop-freq --lower --upper
                --stop-lower --stop-upper --format --output -o --help -h' -- "$cur"))
            ;;
    esac
}

_lcfilter()
{
    local cur prev words cword split
    _init_completion -s || return

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W 'design response yield optimize diagnose order --help -h --version -v' -- "$cur"))
        return
    fi
    local verb=${words[1]}
    if [[ $verb == order ]]; then
        _lcfilter_order
        return
    fi
    if [[ $verb == diagnose ]] && ((cword == 2)); then
        _filedir '@(s2p|S2P)' # the measurement comes first
        return
    fi
    [[ $verb == design || $verb == response || $verb == yield || $verb == optimize || $verb == diagnose ]] ||
        return
    # optimize takes the yield command's options and a few of its own
    local yields=false
    [[ $verb == yield || $verb == optimize ]] && yields=true

    case $prev in
        --type) COMPREPLY=($(compgen -W 'low high bandpass bandstop' -- "$cur")) ;;
        --response) COMPREPLY=($(compgen -W 'butterworth chebyshev bessel elliptic' -- "$cur")) ;;
        --first) COMPREPLY=($(compgen -W 'L C' -- "$cur")) ;;
        --topology) COMPREPLY=($(compgen -W 'ladder coupled' -- "$cur")) ;;
        --resonator-inductance)
            # A typed number gets its unit: 1.5 -> 1.5nH 1.5uH 1.5mH.
            local number=${cur%%[!0-9.]*}
            [[ -n $number ]] && COMPREPLY=($(compgen -W "${number}nH ${number}uH ${number}mH" -- "$cur"))
            ;;
        --series)
            if [[ $verb == optimize ]]; then
                COMPREPLY=($(compgen -W 'E6 E12 E24 E48 E96 E192' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'calculated E6 E12 E24 E48 E96 E192' -- "$cur"))
            fi
            ;;
        --scale) COMPREPLY=($(compgen -W 'lin log' -- "$cur")) ;;
        --distribution) COMPREPLY=($(compgen -W 'uniform normal' -- "$cur")) ;;
        --format)
            if [[ $verb == response ]]; then
                COMPREPLY=($(compgen -W 'csv json touchstone' -- "$cur"))
            elif $yields || [[ $verb == diagnose ]]; then
                COMPREPLY=($(compgen -W 'text json' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'text json csv html spice' -- "$cur"))
            fi
            ;;
        --cutoff | --center | --bandwidth | --lower | --upper | --from | --to | --stop-freq | --stop-lower | \
            --stop-upper)
            # A typed number gets its unit: 15 -> 15Hz 15kHz 15MHz 15GHz.
            local number=${cur%%[!0-9.]*}
            [[ -n $number ]] &&
                COMPREPLY=($(compgen -W "${number}Hz ${number}kHz ${number}MHz ${number}GHz" -- "$cur"))
            [[ $prev == --stop-freq && -z $number ]] && COMPREPLY=($(compgen -W 'none' -- "$cur"))
            ;;
        -o | --output) _filedir ;;
        --order) COMPREPLY=($(compgen -W 'auto' -- "$cur")) ;;
        --ripple | --resistance | --stopband | --load | --q-inductor | --q-capacitor | --points | --pass-loss) ;;
        --tolerance-l | --tolerance-c | --trials | --seed | --pass-limit | --stop-loss) ;;
        *)
            # Options already given are not offered again (-o and --output are one).
            local options=(--type --response --ripple --stopband --order --cutoff --center --bandwidth
                --lower --upper --resistance --load --q-inductor --q-capacitor --first --format --output -o
                --topology --resonator-inductance --help -h) left=() option word
            if [[ $verb == response ]]; then
                options+=(--from --to --points --scale)
            elif [[ $verb == diagnose ]]; then
                options+=(--tolerance-l --tolerance-c --fit-q)
            else
                options+=(--series)
            fi
            $yields && options+=(--tolerance-l --tolerance-c --distribution --trials --seed --pass-limit)
            [[ $verb == optimize ]] && options+=(--combine --compensate-q)
            [[ $verb != diagnose ]] && options+=(--stop-freq --stop-loss)
            $yields || [[ $verb == diagnose ]] || options+=(--stop-lower --stop-upper --pass-loss)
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
