-- wrk script: PUT one record of the 50,000-record table /skor_kuis per request, a player picked at random,
-- so every request is a committed write that replaces a row of the table the readers read.
request = function()
  local player = math.random(0, 49999)
  local body = '{"userName":"pemain' .. player .. '","userScore":' .. math.random(0, 5000) .. '}'
  return wrk.format("PUT", "/skor_kuis/pemain" .. player .. ".json", {["Content-Type"] = "application/json"}, body)
end

done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("writes: %d  p50 %.2f ms  p99 %.2f ms  errors: status %d connect %d read %d write %d timeout %d\n",
    summary.requests, latency:percentile(50) / 1000, latency:percentile(99) / 1000, e.status, e.connect, e.read,
    e.write, e.timeout))
end
