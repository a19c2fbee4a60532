# Sourced by the real-window tests. expect_log_lines LINE...: fails, showing the log, unless
# Log.txt in the working directory holds every LINE.
expect_log_lines() {
  local log line
  log=$(iconv -f CP932 -t UTF-8 Log.txt)
  for line in "$@"; do
    if ! grep -q "$line" <<<"$log"; then
      echo "Log.txt lacks: $line"
      echo "$log"
      exit 1
    fi
  done
  echo "Log.txt complete"
}
