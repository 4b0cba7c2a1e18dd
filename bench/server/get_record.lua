-- wrk script: GET one score record; prints the percentiles the targets are stated in.
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("p50 %.2f ms  p99 %.2f ms  errors: status %d connect %d read %d write %d timeout %d\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, e.status, e.connect, e.read, e.write, e.timeout))
end
