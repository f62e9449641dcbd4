// A number field that keeps what is being typed ("450000." on the way to
// "450000.50") while the stored value follows every keystroke, and shows
// the stored value again when it changes from elsewhere.
import { useEffect, useState, type InputHTMLAttributes } from 'react'
import { Input } from './input'

type Props = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> & {
  value: number | null | undefined
  /** What the field shows for a value; "" shows it empty. */
  display?: (v: number | null | undefined) => string
  /** Stores what was typed; answers the value as stored (the one before, for a text it refuses). */
  onText: (raw: string) => number | null | undefined
}

const plain = (v: number | null | undefined) => (v == null ? '' : String(v))

export function NumberField({ value, display = plain, onText, ...rest }: Props) {
  const [text, setText] = useState(() => display(value))
  const [typedAs, setTypedAs] = useState<number | null | undefined>(value)
  useEffect(() => {
    if (value !== typedAs) {
      setText(display(value))
      setTypedAs(value)
    }
  }, [value, typedAs, display])
  return (
    <Input
      type="number"
      step="any"
      {...rest}
      value={text}
      onChange={(e) => {
        setText(e.target.value)
        setTypedAs(onText(e.target.value))
      }}
    />
  )
}
